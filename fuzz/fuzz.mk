# Fuzzing with libFuzzer (clang), in its own build tree:
#   make fuzz                  each target for FUZZ_SECONDS (default 60)
#   make fuzz-ci               each target for 20 seconds
#   make fuzz FUZZ_SECONDS=600
#   make fuzz-seeds            rewrite fuzz/corpus from fuzz/make_seeds.cpp
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_run fuzz_descript_ion fuzz_command_tail

.PHONY: fuzz fuzz-ci fuzz-build fuzz-seeds

fuzz-build:
	@$(SETUP) fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZUNDRAL_FUZZ=ON -DZUNDRAL_TESTS=OFF -DZUNDRAL_WERROR=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(or $(JOBS),2) --target $(FUZZ_TARGETS)

fuzz: fuzz-build
	@sh fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-ci:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=20

fuzz-seeds: fuzz-build
	@cmake --build $(FUZZ_BUILD) -j $(or $(JOBS),2) --target fuzz_make_seeds
	@$(FUZZ_BUILD)/fuzz/fuzz_make_seeds fuzz/corpus
