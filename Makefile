# A thin wrapper around CMake for the everyday commands, in two build trees:
#   $(BUILD)       what ships, without the test suite: needs no GoogleTest;
#                  make, make build, make install, make demo, make package
#   $(TEST_BUILD)  everything with the test suite, warnings as errors: make test
# Each command first installs the Debian packages it needs and the machine
# lacks (setup/install_packages.sh; ZUNDRAL_INSTALL=no only lists them).
BUILD          ?= build
TEST_BUILD     ?= build-test
SANITIZE_BUILD ?= build-sanitize
WINDOWS_BUILD  ?= build-windows
WINDOWS_TEST_BUILD ?= build-windows-test
MINGW_TOOLCHAIN = $(CURDIR)/cmake/mingw-w64-x86_64.cmake
PREFIX         ?= /usr/local
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)
# Test programs run side by side by ctest; many of them mostly wait.
CTEST_JOBS     ?= $(JOBS)

# cmake --build runs make again below this one; keep those runs from
# printing "Entering directory" lines.
MAKEFLAGS += --no-print-directory

SETUP          = bash setup/install_packages.sh

.PHONY: all build test test-quick test-sanitize demo install package package-check clean windows windows-package test-windows

all: build

# The program and the shell stand-in only.
build:
	@$(SETUP) ship
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUNDRAL_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Configures the build tree $(1) with the test suite and CMake options $(2).
# GoogleTest is Debian's libgtest-dev, or where that could not be installed,
# built from Debian's sources into $(1)/googletest.
# ZUNDRAL_PRETEND_MISSING=libgtest-dev takes that way on a machine that has it.
GOOGLETEST_SOURCE ?= /usr/src/googletest
SYSTEM_GTEST_HEADER = $(if $(filter libgtest-dev,$(ZUNDRAL_PRETEND_MISSING)),/nonexistent,/usr/include/gtest/gtest.h)
define configure_tests
	@$(SETUP) --tried $(1)/optional-packages-tried test
	@gtest=""; \
	if [ ! -f $(SYSTEM_GTEST_HEADER) ]; then \
	  $(MAKE) $(CURDIR)/$(1)/googletest/lib/cmake/GTest/GTestConfig.cmake || exit 1; \
	  gtest=-DGTest_DIR=$(CURDIR)/$(1)/googletest/lib/cmake/GTest; \
	fi; \
	cmake -S . -B $(1) $(2) -DZUNDRAL_TESTS=ON -DZUNDRAL_WERROR=ON $$gtest >/dev/null
endef

# The whole suite through ctest; its summary closes the output. test-quick
# leaves out the re-runs of whole test programs with odd TMPDIRs (ctest
# label odd_tmpdir), which take most of the suite's time; CI runs them.
test test-quick:
	$(call configure_tests,$(TEST_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@cd $(TEST_BUILD) && ctest --output-on-failure -j $(CTEST_JOBS) $(if $(filter test-quick,$@),-LE odd_tmpdir)

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	$(call configure_tests,$(SANITIZE_BUILD),-DCMAKE_BUILD_TYPE=Debug -DZUNDRAL_SANITIZE=ON)
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(CTEST_JOBS)

# The program's main job on the bundled sample BBS, with the tree builder.
demo: build
	@cmake --build $(BUILD) -j $(JOBS) --target make_bbs
	@sh demo/run_demo.sh $(BUILD)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package in $(BUILD)/package; package-check unpacks and tries it.
package: build
	@$(SETUP) package
	@cd $(BUILD) && cpack -G DEB >/dev/null
	@ls $(BUILD)/package/*.deb

package-check: package
	@cmake --build $(BUILD) -j $(JOBS) --target make_bbs
	@bash packaging/check_package.sh $(BUILD)

.PHONY: windows-packages
windows-packages:
	@$(SETUP) windows

# Windows, cross-built with mingw-w64: zundral.exe, 4DOS.COM and 4DOS.EXE in
# $(WINDOWS_BUILD), statically linked.
windows: windows-packages
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(MINGW_TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release -DZUNDRAL_TESTS=OFF >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target zundral zundral_shell

# A zip of the Windows programs, the Windows README and the manual page as
# text, all at the top of the zip, so that unpacking it into a folder
# (C:\ZUNDRAL) puts zundral.exe there. The manual page is the Windows one,
# rendered as plain text (groff) with DOS line ends, and so is the README;
# no zip is made when the manual cannot be rendered, and the texts are
# checked for Linux-only words (packaging/check_windows_texts.sh).
WINDOWS_PACKAGE = $(WINDOWS_BUILD)/package
windows-package: windows
	@version=$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(WINDOWS_BUILD)/CMakeCache.txt); \
	name=zundral-$$version-windows-x86_64; stage=$(WINDOWS_PACKAGE)/$$name; \
	rm -rf $(WINDOWS_PACKAGE) && mkdir -p $$stage && \
	cp $(WINDOWS_BUILD)/zundral.exe $(WINDOWS_BUILD)/4DOS.COM $(WINDOWS_BUILD)/4DOS.EXE $$stage/ && \
	sed 's/$$/\r/' packaging/README-windows.txt > $$stage/README.txt && \
	groff -man -Tascii -P-c $(WINDOWS_BUILD)/doc/zundral.1 > $$stage/zundral.1.txt && \
	col -bx < $$stage/zundral.1.txt | sed 's/$$/\r/' > $$stage/zundral.txt && rm $$stage/zundral.1.txt && \
	sh packaging/check_windows_texts.sh $$stage && \
	(cd $$stage && zip -q -X ../$$name.zip zundral.exe 4DOS.COM 4DOS.EXE README.txt zundral.txt) && \
	ls $(WINDOWS_PACKAGE)/$$name.zip

# The OS-independent tests and the Windows seams' tests, built for Windows
# and run under Wine, then the sample BBS under Wine against the Linux run.
# GoogleTest is built from Debian's sources by the same toolchain.
WINDOWS_GTEST = $(CURDIR)/$(WINDOWS_TEST_BUILD)/googletest

test-windows: build windows-packages $(WINDOWS_GTEST)/lib/cmake/GTest/GTestConfig.cmake
	@cmake -S . -B $(WINDOWS_TEST_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(MINGW_TOOLCHAIN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUNDRAL_TESTS=ON -DZUNDRAL_WERROR=ON -DGTest_DIR=$(WINDOWS_GTEST)/lib/cmake/GTest >/dev/null
	@cmake --build $(WINDOWS_TEST_BUILD) -j $(JOBS) --target zundral_windows_tests
	@sh tests/windows/start_wine_prefix.sh $(WINDOWS_TEST_BUILD)
	@cd $(WINDOWS_TEST_BUILD) && ctest --output-on-failure -j $(CTEST_JOBS)
	@cmake --build $(BUILD) -j $(JOBS) --target make_bbs
	@sh tests/windows/compare_demo.sh $(BUILD) $(WINDOWS_TEST_BUILD)

# GoogleTest built from Debian's sources into <build tree>/googletest: for
# Windows by the mingw-w64 toolchain, for Linux where libgtest-dev is absent.
define build_googletest
	@cmake -S $(GOOGLETEST_SOURCE) -B $(1)/googletest-build $(2) -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX=$(CURDIR)/$(1)/googletest >/dev/null
	@cmake --build $(1)/googletest-build -j $(JOBS)
	@cmake --install $(1)/googletest-build >/dev/null
endef

$(WINDOWS_GTEST)/lib/cmake/GTest/GTestConfig.cmake: | windows-packages
	$(call build_googletest,$(WINDOWS_TEST_BUILD),-DCMAKE_TOOLCHAIN_FILE=$(MINGW_TOOLCHAIN))

$(CURDIR)/%/googletest/lib/cmake/GTest/GTestConfig.cmake:
	@echo "GoogleTest: no libgtest-dev; building it from $(GOOGLETEST_SOURCE) in $*/googletest"
	$(call build_googletest,$*,)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(SANITIZE_BUILD) $(WINDOWS_BUILD) $(WINDOWS_TEST_BUILD) build-fuzz build-ci

# Fuzzing and benchmarks keep their recipes beside their code.
-include fuzz/fuzz.mk
-include bench/bench.mk
