# A thin wrapper around CMake for the everyday commands, in two build trees:
#   $(BUILD)       what ships, without the test suite: needs no GoogleTest;
#                  make, make build, make install, make demo, make package
#   $(TEST_BUILD)  everything with the test suite, warnings as errors: make test
BUILD          ?= build
TEST_BUILD     ?= build-test
SANITIZE_BUILD ?= build-sanitize
PREFIX         ?= /usr/local
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)

# cmake --build runs make again below this one; keep those runs from
# printing "Entering directory" lines.
MAKEFLAGS += --no-print-directory

.PHONY: all build test test-sanitize demo install package package-check clean

all: build

# The program and the shell stand-in only.
build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUNDRAL_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The whole suite through ctest; its summary closes the output.
test:
	@cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUNDRAL_TESTS=ON -DZUNDRAL_WERROR=ON >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZUNDRAL_SANITIZE=ON -DZUNDRAL_TESTS=ON -DZUNDRAL_WERROR=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

# The program's main job on the bundled sample BBS, with the tree builder.
demo: build
	@cmake --build $(BUILD) -j $(JOBS) --target make_bbs
	@sh demo/run_demo.sh $(BUILD)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package in $(BUILD)/package; package-check unpacks and tries it.
package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null
	@ls $(BUILD)/package/*.deb

package-check: package
	@cmake --build $(BUILD) -j $(JOBS) --target make_bbs
	@bash packaging/check_package.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(SANITIZE_BUILD) build-fuzz

# Fuzzing and benchmarks keep their recipes beside their code.
-include fuzz/fuzz.mk
-include bench/bench.mk
