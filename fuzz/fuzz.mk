# The fuzz targets (clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), for the Makefile to include:
#   make fuzz         every target for FUZZ_SECONDS (default 60) on its corpus,
#                     or until FUZZ_RUNS executions (make fuzz FUZZ_RUNS=1000000
#                     FUZZ_SECONDS=100000: a million each)
#   make fuzz-short   every target for 20 s (the CI pass, about 2 minutes)
# A hang is measured in the release build ($(BUILD)), where the replay
# programs time what the fuzz build found slow; fuzz/run-fuzz says how, and
# where the inputs it finds and its logs go.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?= -1

.PHONY: fuzz fuzz-short fuzz-build

fuzz-build:
	@tools/install-deps test
	cmake -S . -B $(FUZZ_BUILD) -DKAPRINO_FUZZ=ON -DKAPRINO_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target fuzz_replay

fuzz: fuzz-build
	fuzz/run-fuzz -b $(FUZZ_BUILD) -r $(BUILD) -t $(FUZZ_SECONDS) -n $(FUZZ_RUNS)

fuzz-short: fuzz-build
	fuzz/run-fuzz -b $(FUZZ_BUILD) -r $(BUILD) -t 20
