# kaprino: two commands do all the set-up.
#   make run   builds kaprino and runs it on a bundled example (outputs in run/)
#   make test  builds kaprino and runs every test, also under the sanitizers
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
EXAMPLE ?= sroxalate-hydroxyl
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test test-release test-sanitize clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	rm -rf run/$(EXAMPLE) && mkdir -p run/$(EXAMPLE)
	cp examples/$(EXAMPLE)/lumox.input examples/$(EXAMPLE)/charges.input run/$(EXAMPLE)/
	@cd run/$(EXAMPLE) && ../../$(BUILD)/kaprino; status=$$?; \
	  echo; echo "kaprino finished with exit status $$status on example $(EXAMPLE)."; \
	  echo "Listing:            run/$(EXAMPLE)/KAPRINO.lst"; \
	  echo "Hydrogen atom file: run/$(EXAMPLE)/hatoms.out"; \
	  exit $$status

test: test-release test-sanitize

test-release: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKAPRINO_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) run
