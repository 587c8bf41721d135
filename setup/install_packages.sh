#!/usr/bin/env bash
# Installs the Debian packages a part of the build needs and this machine
# lacks, through apt-get (with sudo when not root), after one line that says
# what is installed and why. The Makefile runs it before each build and
# .ci/run before each of its parts; a machine that has everything only pays
# for the checks.
#
# Usage: setup/install_packages.sh [--dry-run] [--tried FILE] GROUP...
#   ship      what ships: make, make build, make demo, make install
#   test      the test suite: make test
#   package   make package-check
#   format    the layout check of .ci/run
#   fuzz      make fuzz
#   windows   make windows, make windows-package, make test-windows
# --tried FILE: the optional packages that could not be installed are
# written to FILE and not tried again while it lists them, so that a
# machine without them is not asked for them (or for a sudo password) on
# every build.
#
# Environment:
#   ZUNDRAL_INSTALL=dry-run   say what would be installed, install nothing
#                             (the same as --dry-run)
#   ZUNDRAL_INSTALL=no        only say what is missing, and go on
#   ZUNDRAL_PRETEND_MISSING="pkg ..."
#                             count these packages as missing whatever their
#                             checks say: with dry-run, tries the script on a
#                             machine that has them
#
# A package is counted as present when its check passes (a command on PATH,
# a header, a file), not by asking dpkg, so that a tool installed some other
# way is used as it is. An optional package's tests skip without it: failing
# to install it is a warning. Exits 1 when a needed package is missing and
# cannot be installed. Where there is no apt-get (not Debian), it says what
# it found missing and leaves the build to go on or fail.
set -euo pipefail

mode=${ZUNDRAL_INSTALL:-yes}
tried=""
while [ $# -gt 0 ]; do
  case "$1" in
    --dry-run) mode=dry-run; shift ;;
    --tried) tried=${2:?--tried needs a file}; shift 2 ;;
    *) break ;;
  esac
done
case "$mode" in
  yes | dry-run | no) ;;
  *) echo "install_packages: ZUNDRAL_INSTALL is yes, dry-run or no, not '$mode'" >&2; exit 2 ;;
esac

needed=()    # packages to install, each "name (why)" in needed_why
needed_why=()
optional=()
optional_why=()

# Adds a package when its check fails: need NAME WHY CHECK [optional]
need() {
  local name=$1 why=$2 check=$3 kind=${4:-needed}
  case " ${ZUNDRAL_PRETEND_MISSING:-} " in
    *" $name "*) ;;
    *) if (eval "$check") >/dev/null 2>&1; then return 0; fi ;;
  esac
  local listed
  for listed in "${needed[@]}" "${optional[@]}"; do
    [ "$listed" != "$name" ] || return 0
  done
  if [ "$kind" = optional ] && [ -n "$tried" ] && grep -qxF "$name" "$tried" 2>/dev/null; then
    return 0
  fi
  if [ "$kind" = optional ]; then
    optional+=("$name")
    optional_why+=("$why")
  else
    needed+=("$name")
    needed_why+=("$why")
  fi
}

group_ship() {
  local why="to build zundral"
  need cmake "$why" 'command -v cmake'
  need g++ "$why" 'command -v g++'
  need make "$why" 'command -v make'
  need nlohmann-json3-dev "for zundral's --json" '[ -f /usr/include/nlohmann/json.hpp ]'
}

group_test() {
  group_ship
  # GoogleTest: Debian's build of it; where apt-get cannot install it, the
  # Makefile builds it from its sources (package googletest) instead.
  if [ -f /usr/src/googletest/CMakeLists.txt ]; then
    need libgtest-dev "for the test suite; else built from /usr/src/googletest" \
      '[ -f /usr/include/gtest/gtest.h ]' optional
  else
    need libgtest-dev "for the test suite" '[ -f /usr/include/gtest/gtest.h ]'
  fi
  need tmux "for the tests that run zundral in a terminal" 'command -v tmux'
  # Optional: the tests that need them skip, saying why, where they are
  # missing.
  local fuse_why="optional, for the tests on a case-insensitive mount"
  need fuse3 "$fuse_why" 'command -v fusermount3' optional
  need libfuse3-dev "$fuse_why" '[ -f /usr/include/fuse3/fuse.h ]' optional
}

group_package() {
  group_ship
  local why="to build and check the Debian package"
  need dpkg-dev "$why" 'command -v dpkg-shlibdeps'
  need lintian "$why" 'command -v lintian'
  need man-db "$why" 'command -v man'
}

group_format() {
  need clang-format "to check the sources' layout" 'command -v clang-format'
}

group_fuzz() {
  group_ship
  local why="for the fuzzers"
  need clang "$why" 'command -v clang++'
  need libclang-rt-14-dev "$why" 'ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a'
}

group_windows() {
  group_ship
  local why="for the Windows build"
  need g++-mingw-w64-x86-64-posix "$why" 'command -v x86_64-w64-mingw32-g++-posix'
  need googletest "$why's tests" '[ -f /usr/src/googletest/CMakeLists.txt ]'
  need wine "to run the Windows tests" 'command -v wine'
  need wine64 "to run the Windows tests" '[ -e /usr/lib/wine/wine64 ] || command -v wine64'
  need zip "for the Windows zip" 'command -v zip'
  need groff "for the Windows zip's manual" 'command -v groff'
}

if [ $# -eq 0 ]; then
  echo "usage: setup/install_packages.sh [--dry-run] [--tried FILE] ship|test|package|format|fuzz|windows..." >&2
  exit 2
fi
for group in "$@"; do
  case "$group" in
    ship) group_ship ;;
    test) group_test ;;
    package) group_package ;;
    format) group_format ;;
    fuzz) group_fuzz ;;
    windows) group_windows ;;
    *) echo "install_packages: no package group '$group'" >&2; exit 2 ;;
  esac
done

[ ${#needed[@]} -gt 0 ] || [ ${#optional[@]} -gt 0 ] || exit 0

# "cmake (to build zundral), tmux (for ...)"
describe() {
  local -n names=$1 whys=$2
  local text="" i
  for i in "${!names[@]}"; do
    text+="${text:+, }${names[$i]} (${whys[$i]})"
  done
  echo "$text"
}

if [ "$mode" = no ] || ! command -v apt-get >/dev/null; then
  [ ${#needed[@]} -eq 0 ] || echo "missing Debian packages: $(describe needed needed_why)" >&2
  [ ${#optional[@]} -eq 0 ] || echo "missing Debian packages, optional: $(describe optional optional_why)" >&2
  exit 0
fi

sudo=()
if [ "$(id -u)" != 0 ]; then
  if ! command -v sudo >/dev/null; then
    [ ${#needed[@]} -eq 0 ] || {
      echo "missing Debian packages: $(describe needed needed_why)" >&2
      echo "install them as root: apt-get install ${needed[*]}" >&2
      exit 1
    }
    echo "missing Debian packages, optional (not root, no sudo): $(describe optional optional_why)" >&2
    exit 0
  fi
  sudo=(sudo)
fi

run() {
  if [ "$mode" = dry-run ]; then
    echo "would run: $*"
  else
    "$@"
  fi
}
apt_get() {
  run "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq \
    -o Dpkg::Use-Pty=0 "$@"
}

# One update, then the needed packages, then the optional ones on their
# own, so that one the archive lacks cannot stop the others.
echo "installing Debian packages through ${sudo[*]:+sudo }apt-get:" \
  "$(describe needed needed_why)${needed[0]:+${optional[0]:+, }}$(describe optional optional_why)"
if ! apt_get update; then
  echo "apt-get update failed; trying the package lists this machine has" >&2
fi
if [ ${#needed[@]} -gt 0 ] && ! apt_get install "${needed[@]}"; then
  echo "could not install: ${needed[*]}" >&2
  exit 1
fi
if [ ${#optional[@]} -gt 0 ] && ! apt_get install "${optional[@]}"; then
  # One at a time, to keep those that can be installed.
  for name in "${optional[@]}"; do
    apt_get install "$name" && continue
    echo "could not install $name; going on without it" >&2
    if [ -n "$tried" ]; then
      mkdir -p "$(dirname "$tried")"
      echo "$name" >>"$tried"
    fi
  done
fi
exit 0
