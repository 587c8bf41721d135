#!/bin/sh
# Makes the Wine prefix of a Windows build tree (BUILD_DIR/wine-prefix) on
# its first use and waits until Wine is ready, so that the tests that start
# Windows programs in parallel do not each try to make it.
# Usage: tests/windows/start_wine_prefix.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1
fi
wineserver --wait
