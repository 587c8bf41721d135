#!/bin/sh
# Lays the sample BBS (demo/sample_bbs.txt) out under BUILD_DIR/demo, fresh
# each time, with drive C mapped there; runs zundral from the BBS main
# directory with the shell stand-in's directory (BUILD_DIR/4dos) as its
# argument; then prints every DESCRIPT.ION file the run wrote.
#
# Usage: demo/run_demo.sh [BUILD_DIR]   (default: the checkout's build/)
# Exits with zundral's exit code.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build_arg=${1:-$here/../build}
if [ ! -d "$build_arg" ]; then
  printf '%s\n' "run_demo.sh: no build directory $build_arg" >&2
  exit 1
fi
build=$(cd "$build_arg" && pwd)
for needed in "$build/make_bbs" "$build/zundral" "$build/4dos/4DOS.COM"; do
  if [ ! -f "$needed" ]; then
    printf '%s\n' "run_demo.sh: $needed is missing; build the project first" >&2
    exit 1
  fi
done

demo=$build/demo
rm -rf "$demo"
# Sets ZUNDRAL_DRIVE_C (exported) and bbs_main, the host directory of C:\BBS.
tree_env=$("$build/make_bbs" --print-env "$here/sample_bbs.txt" "$demo")
eval "$tree_env"

cd "$bbs_main"
status=0
"$build/zundral" "$build/4dos" || status=$?

# DESCRIPT.ION files are code page 437 with CR LF line ends: shown as UTF-8.
show() {
  if command -v iconv >/dev/null 2>&1; then
    tr -d '\r' < "$1" | iconv -f CP437 -t UTF-8
  else
    cat -v "$1"
  fi
}

printf '\n%s\n' "DESCRIPT.ION files written by the run:"
found=$(find "$demo" -type f -iname 'descript.ion' | sort)
if [ -z "$found" ]; then
  printf '%s\n' "  (none)"
fi
printf '%s\n' "$found" | while IFS= read -r file; do
  [ -n "$file" ] || continue
  dos_path=C:$(printf '%s' "${file#"$ZUNDRAL_DRIVE_C"}" | tr '/' '\\')
  printf '\n%s  (%s)\n' "$dos_path" "$file"
  show "$file" | sed 's/^/    /'
done
exit "$status"
