#!/bin/sh
# Runs the sample BBS (demo/sample_bbs.txt) twice, each in a fresh tree: on
# Linux with LINUX_BUILD's zundral and stand-in, and under Wine with
# WINDOWS_BUILD's zundral.exe and 4DOS.COM, both with the report redirected
# to a file. The two reports, exit codes and DESCRIPT.ION files (names and
# bytes) must be equal, but for line ends: every line of the Windows report
# ends in CR LF, as Windows text files do, where the Linux one has LF.
# A third run under Wine in a console (see below) must show no escape
# sequence of the report's own.
# Usage: tests/windows/compare_demo.sh LINUX_BUILD WINDOWS_BUILD
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sample="$here/../../demo/sample_bbs.txt"
linux_build=$(cd "$1" && pwd)
windows_build=$(cd "$2" && pwd)
export WINEPREFIX="$windows_build/wine-prefix" WINEDEBUG=-all
sh "$here/start_wine_prefix.sh" "$windows_build"

work="$windows_build/demo-comparison"
rm -rf "$work"
mkdir -p "$work"

# Lays the sample BBS out under $work/$1 and runs the command that follows
# from its main directory; the report goes to $work/$1.report, the exit
# code to $work/$1.status. ZUNDRAL_DRIVE_C and bbs_main come from make_bbs.
run_in_tree() {
  name=$1
  shift
  (
    eval "$("$linux_build/make_bbs" --print-env "$sample" "$work/$name")"
    cd "$bbs_main"
    status=0
    "$@" >"$work/$name.report" 2>"$work/$name.errors" || status=$?
    echo "$status" >"$work/$name.status"
  )
}

run_in_tree linux "$linux_build/zundral" "$linux_build/4dos"
# Under Wine drive C: is the tree's directory as a Windows path (Z:\...),
# and the shell directory is the Windows build tree, where 4DOS.COM lies.
export windows_build
run_in_tree windows sh -c '
  ZUNDRAL_DRIVE_C=$(winepath -w "$ZUNDRAL_DRIVE_C" 2>/dev/null)
  export ZUNDRAL_DRIVE_C
  exec wine "$windows_build/zundral.exe" "$(winepath -w "$windows_build" 2>/dev/null)"'

# The same run once more in a console: `script` gives Wine a terminal, and
# Wine's console takes the virtual-terminal mode without carrying the
# sequences out; what a program writes to it as text, an escape byte too,
# reaches the terminal as it is. The report must come through the console
# API: none of the sequences the report's console writes (the screen clear,
# a move to column 15) may reach the terminal.
run_in_tree console script -qec '
  ZUNDRAL_DRIVE_C=$(winepath -w "$ZUNDRAL_DRIVE_C" 2>/dev/null)
  export ZUNDRAL_DRIVE_C
  exec wine "$windows_build/zundral.exe" "$(winepath -w "$windows_build" 2>/dev/null)"' /dev/null

failed=0
if grep -q "$(printf '\033')\[2J\|$(printf '\033')\[15G" "$work/console.report" ||
  ! grep -q "Total Good Filenames" "$work/console.report"; then
  echo "compare_demo: the run in a console without virtual-terminal sequences shows them, or no report:" >&2
  cat -v "$work/console.report" | head -20 >&2
  failed=1
fi
mv "$work/windows.report" "$work/windows.report.crlf"
if awk '!/\r$/ { bad = 1 } END { exit !bad }' "$work/windows.report.crlf" ||
  [ -n "$(tail -c 1 "$work/windows.report.crlf")" ]; then
  echo "compare_demo: not every line of the Windows report ends in CR LF" >&2
  failed=1
fi
sed 's/\r$//' "$work/windows.report.crlf" >"$work/windows.report"
for part in status report; do
  if ! cmp -s "$work/linux.$part" "$work/windows.$part"; then
    echo "compare_demo: the $part differs between Linux and Windows:" >&2
    diff "$work/linux.$part" "$work/windows.$part" >&2 || true
    failed=1
  fi
done
(cd "$work/linux" && find . -iname descript.ion | sort) >"$work/linux.files"
(cd "$work/windows" && find . -iname descript.ion | sort) >"$work/windows.files"
if ! cmp -s "$work/linux.files" "$work/windows.files"; then
  echo "compare_demo: the DESCRIPT.ION files differ in name:" >&2
  diff "$work/linux.files" "$work/windows.files" >&2 || true
  failed=1
fi
if [ ! -s "$work/linux.files" ]; then
  echo "compare_demo: the Linux run wrote no DESCRIPT.ION" >&2
  failed=1
fi
while IFS= read -r file; do
  if ! cmp -s "$work/linux/$file" "$work/windows/$file"; then
    echo "compare_demo: $file differs between Linux and Windows" >&2
    failed=1
  fi
done <"$work/linux.files"
if [ "$failed" = 0 ]; then
  echo "compare_demo: report, exit code ($(cat "$work/linux.status")) and $(wc -l <"$work/linux.files") DESCRIPT.ION files equal"
fi
exit "$failed"
