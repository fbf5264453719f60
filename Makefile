# kaprino: two commands do all the set-up.
#   make run   installs what is missing, builds kaprino and places the hydrogens
#              of a bundled real structure (outputs in run/)
#   make test  installs what is missing, builds kaprino and every test, and runs
#              them, also under the sanitizers
# Further: make python (the Python module, build/python/kaprino), make bench
# (search and energy-scan benchmark), make size-bench
# (time and memory of place against the size of the input), make accuracy (the
# methods against experiment), make realworld (kaprino place on structures as
# deposited), make fuzz / make fuzz-short (fuzz/fuzz.mk),
# make workflow-test / make workflow-bench (the Snakemake workflow, workflow/).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
STRUCTURE ?= examples/structures/sroxalate-without-h.cif
EXAMPLE ?= sroxalate-hydroxyl
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build program run classic test test-release test-sanitize clean accuracy realworld

all: program

# The program alone.
program:
	@tools/install-deps build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target kaprino

# kaprino place on a bundled real CIF: the CIF with hydrogens, the report and
# the runs' listings in run/.
run: program
	@rm -rf run/place
	@$(BUILD)/kaprino place $(STRUCTURE) -o run/place

# The classic run on one of the bundled examples' input files.
classic: program
	rm -rf run/$(EXAMPLE) && mkdir -p run/$(EXAMPLE)
	cp examples/$(EXAMPLE)/lumox.input examples/$(EXAMPLE)/charges.input run/$(EXAMPLE)/
	@$(BUILD)/kaprino run/$(EXAMPLE); status=$$?; \
	  echo "kaprino finished with exit status $$status on example $(EXAMPLE)."; \
	  echo "Listing:            run/$(EXAMPLE)/KAPRINO.lst"; \
	  echo "Hydrogen atom file: run/$(EXAMPLE)/hatoms.out"; \
	  exit $$status

# The Python module: PYTHONPATH=build/python /usr/bin/python3 -c "import kaprino";
# cmake --install $(BUILD) --component python installs it.
.PHONY: python
python:
	@tools/install-deps build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target _kaprino

build:
	@tools/install-deps test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

test: test-release test-sanitize

test-release: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKAPRINO_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) run

# How close the placed hydrogens come to experimentally located ones, per
# structure and method, on data/hbond-set and the bundled examples: a
# report, not a test.
accuracy: program
	cmake --build $(BUILD) -j $(JOBS) --target network_place
	/usr/bin/python3 tools/accuracy.py --build $(BUILD)

# kaprino place on the structures of data/realworld as deposited and with
# their O-H hydrogens taken out: what is refused, what is placed where it
# should not be, what is missed, whether the files read back; a report, not
# a test. REALWORLD=DIR runs it on another folder holding cifs/.
REALWORLD ?= data/realworld
realworld: program
	/usr/bin/python3 tools/realworld.py --build $(BUILD) --corpus $(REALWORLD)

include fuzz/fuzz.mk

# The classic run's windowed searches against the plain enumeration of every
# operation: stress inputs built from the examples and random structures, run
# both ways in one program, timed side by side and compared byte for byte.
.PHONY: bench
bench: program
	cmake --build $(BUILD) -j $(JOBS) --target search_bench
	$(BUILD)/bench/search_bench

# kaprino place on inputs at each bound on atoms and at real sizes, and on
# inputs beyond the bounds: wall time and peak memory of each run (the size
# table of the README).
.PHONY: size-bench
size-bench: program
	cmake --build $(BUILD) -j $(JOBS) --target size_bench
	$(BUILD)/bench/size_bench $(BUILD)/kaprino

# The Snakemake workflow end to end on data/hbond-set: locally on 2
# cores, interrupted and resumed, and through the slurm profile on a one-node
# Slurm cluster the test starts on this machine (needs root).
.PHONY: workflow-test workflow-bench
workflow-test: program
	@tools/install-deps test
	tests/workflow/workflow_test.sh $(BUILD)

# The workflow's overhead against kaprino place alone on
# ../shared/realworld/cifs.
workflow-bench: program
	tools/workflow_throughput.py --build $(BUILD)
