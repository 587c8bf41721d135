# A thin wrapper around CMake for the everyday commands, in two build trees:
#   $(BUILD)       what ships, without the test suite: needs no GoogleTest;
#                  make, make build, make install, make demo, make package
#   $(TEST_BUILD)  everything with the test suite, warnings as errors: make test
BUILD          ?= build
TEST_BUILD     ?= build-test
SANITIZE_BUILD ?= build-sanitize
WINDOWS_BUILD  ?= build-windows
WINDOWS_TEST_BUILD ?= build-windows-test
MINGW_TOOLCHAIN = $(CURDIR)/cmake/mingw-w64-x86_64.cmake
PREFIX         ?= /usr/local
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)

# cmake --build runs make again below this one; keep those runs from
# printing "Entering directory" lines.
MAKEFLAGS += --no-print-directory

.PHONY: all build test test-sanitize demo install package package-check clean windows windows-package test-windows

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

# Windows, cross-built with mingw-w64: zundral.exe, 4DOS.COM and 4DOS.EXE in
# $(WINDOWS_BUILD), statically linked.
windows:
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(MINGW_TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release -DZUNDRAL_TESTS=OFF >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target zundral zundral_shell

# A zip of the Windows programs, the README and the manual page as text, all
# at the top of the zip, so that unpacking it into a folder (C:\ZUNDRAL)
# puts zundral.exe there. The manual page is the Windows one, rendered as
# plain text (groff) with DOS line ends.
WINDOWS_PACKAGE = $(WINDOWS_BUILD)/package
windows-package: windows
	@version=$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(WINDOWS_BUILD)/CMakeCache.txt); \
	name=zundral-$$version-windows-x86_64; stage=$(WINDOWS_PACKAGE)/$$name; \
	rm -rf $(WINDOWS_PACKAGE) && mkdir -p $$stage && \
	cp $(WINDOWS_BUILD)/zundral.exe $(WINDOWS_BUILD)/4DOS.COM $(WINDOWS_BUILD)/4DOS.EXE README.md $$stage/ && \
	groff -man -Tascii -P-c $(WINDOWS_BUILD)/doc/zundral.1 2>/dev/null | col -bx | sed 's/$$/\r/' > $$stage/zundral.txt && \
	(cd $$stage && zip -q -X ../$$name.zip zundral.exe 4DOS.COM 4DOS.EXE README.md zundral.txt) && \
	ls $(WINDOWS_PACKAGE)/$$name.zip

# The OS-independent tests and the Windows seams' tests, built for Windows
# and run under Wine, then the sample BBS under Wine against the Linux run.
# GoogleTest is built from Debian's sources by the same toolchain.
WINDOWS_GTEST = $(CURDIR)/$(WINDOWS_TEST_BUILD)/googletest
GOOGLETEST_SOURCE ?= /usr/src/googletest

test-windows: build $(WINDOWS_GTEST)/lib/cmake/GTest/GTestConfig.cmake
	@cmake -S . -B $(WINDOWS_TEST_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(MINGW_TOOLCHAIN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUNDRAL_TESTS=ON -DZUNDRAL_WERROR=ON -DGTest_DIR=$(WINDOWS_GTEST)/lib/cmake/GTest >/dev/null
	@cmake --build $(WINDOWS_TEST_BUILD) -j $(JOBS) --target zundral_windows_tests
	@sh tests/windows/start_wine_prefix.sh $(WINDOWS_TEST_BUILD)
	@cd $(WINDOWS_TEST_BUILD) && ctest --output-on-failure -j $(JOBS)
	@cmake --build $(BUILD) -j $(JOBS) --target make_bbs
	@sh tests/windows/compare_demo.sh $(BUILD) $(WINDOWS_TEST_BUILD)

$(WINDOWS_GTEST)/lib/cmake/GTest/GTestConfig.cmake:
	@cmake -S $(GOOGLETEST_SOURCE) -B $(WINDOWS_TEST_BUILD)/googletest-build -DCMAKE_TOOLCHAIN_FILE=$(MINGW_TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX=$(WINDOWS_GTEST) >/dev/null
	@cmake --build $(WINDOWS_TEST_BUILD)/googletest-build -j $(JOBS)
	@cmake --install $(WINDOWS_TEST_BUILD)/googletest-build >/dev/null

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(SANITIZE_BUILD) $(WINDOWS_BUILD) $(WINDOWS_TEST_BUILD) build-fuzz

# Fuzzing and benchmarks keep their recipes beside their code.
-include fuzz/fuzz.mk
-include bench/bench.mk
