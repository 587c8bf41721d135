#!/bin/sh
# Runs boards on Linux with LINUX_BUILD's zundral and stand-in and under Wine
# with WINDOWS_BUILD's zundral.exe and 4DOS.COM, each in a fresh tree of its
# own, with the report redirected to a file. Each row of the table below
# compares the two runs' reports, exit codes and DESCRIPT.ION files (names
# and bytes); the --drives rows check the Windows answer alone. Every line
# the Windows program writes to a file ends in CR LF, as Windows text files
# do, where the Linux one has LF: that is checked, then the CRs are dropped
# for the comparison. A last run under Wine in a console must show no escape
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
failed=0

fail() {
  echo "compare_demo: $*" >&2
  failed=1
}

# from_crlf ROW FILE: every line of FILE ends in CR LF; the CRs are dropped.
from_crlf() {
  if awk '!/\r$/ { bad = 1 } END { exit !bad }' "$2" || [ -n "$(tail -c 1 "$2")" ]; then
    fail "$1: not every line the Windows program wrote ends in CR LF"
  fi
  sed 's/\r$//' "$2" >"$2.lf" && mv "$2.lf" "$2"
}

# lay_out TREE MAKE_BBS_ARGS...: a board under $work/TREE; its variables
# (ZUNDRAL_DRIVE_C, bbs_main) go to $work/TREE.env.
lay_out() {
  tree=$1
  shift
  "$linux_build/make_bbs" --print-env "$@" "$work/$tree" >"$work/$tree.env"
}

# portable_data_line ROW HOST PREFIX: the report's "Data files in" line, the
# host folder of the data files, with PREFIX (the tree's place as the host
# names it) as TREE and every "\" as "/", so that the two hosts' reports
# compare; a report without the line fails the row.
portable_data_line() {
  file="$work/$1.$2.report"
  grep -q '^Data files in ' "$file" || fail "$1: no \"Data files in\" line in $(head -c 300 "$file")"
  PREFIX=$3 awk '
    BEGIN { prefix = ENVIRON["PREFIX"] }
    !done && index($0, "Data files in " prefix) == 1 {
      rest = substr($0, length("Data files in " prefix) + 1)
      gsub(/\\/, "/", rest)
      $0 = "Data files in TREE" rest
      done = 1
    }
    { print }' "$file" >"$file.portable" && mv "$file.portable" "$file"
}

# run ROW TREE HOST ARGS...: zundral of HOST (linux or windows) from the
# main directory of $work/TREE with ARGS and the host's shell directory;
# the report goes to $work/ROW.HOST.report, the exit code to .status.
run() {
  row=$1 tree=$2 host=$3
  shift 3
  (
    . "$work/$tree.env"
    cd "$bbs_main"
    status=0
    if [ "$host" = linux ]; then
      "$linux_build/zundral" "$@" "$linux_build/4dos" >"$work/$row.$host.report" 2>"$work/$row.$host.errors" || status=$?
    else
      # Drive C: is the tree's directory as a Windows path (Z:\...); the
      # shell directory is the Windows build tree, where 4DOS.COM lies.
      # DRIVE_SUFFIX: what a `set` line leaves after the value (blanks).
      ZUNDRAL_DRIVE_C=$(winepath -w "$ZUNDRAL_DRIVE_C" 2>/dev/null)${DRIVE_SUFFIX-}
      export ZUNDRAL_DRIVE_C
      wine "$windows_build/zundral.exe" "$@" "$(winepath -w "$windows_build" 2>/dev/null)" \
        >"$work/$row.$host.report" 2>"$work/$row.$host.errors" || status=$?
    fi
    echo "$status" >"$work/$row.$host.status"
  )
  if [ "$host" = windows ]; then
    from_crlf "$row" "$work/$row.$host.report"
    sed -i 's/\r$//' "$work/$row.$host.errors"
    case " $* " in *" --json "*) ;; *) portable_data_line "$row" windows "$(winepath -w "$work/$tree" 2>/dev/null)" ;; esac
  else
    case " $* " in *" --json "*) ;; *) portable_data_line "$row" linux "$work/$tree" ;; esac
  fi
}

# The JSON lines with each tree's place as TREE and every "\" as "/", so
# that Linux and Windows host paths compare (DOS paths alike on both).
portable_json() {
  row=$1 host=$2 tree_dir=$3
  if [ "$host" = windows ]; then
    escaped=$(winepath -w "$tree_dir" 2>/dev/null | sed 's/\\/\\\\\\\\/g')
    sed -e "s|$escaped|TREE|g" -e 's|\\\\|/|g' "$work/$row.$host.report"
  else
    sed -e "s|$tree_dir|TREE|g" -e 's|\\\\|/|g' "$work/$row.$host.report"
  fi >"$work/$row.$host.portable"
}

# compare ROW LINUX_TREE WINDOWS_TREE PARTS...: the parts (status, report,
# portable) of the row's two runs, and the trees' DESCRIPT.ION files.
compare() {
  row=$1 linux_tree=$2 windows_tree=$3
  shift 3
  for part in "$@"; do
    if ! cmp -s "$work/$row.linux.$part" "$work/$row.windows.$part"; then
      fail "$row: the $part differs between Linux and Windows:"
      diff "$work/$row.linux.$part" "$work/$row.windows.$part" >&2 || true
    fi
  done
  (cd "$work/$linux_tree" && find . -iname descript.ion | sort) >"$work/$row.linux.files"
  (cd "$work/$windows_tree" && find . -iname descript.ion | sort) >"$work/$row.windows.files"
  if ! cmp -s "$work/$row.linux.files" "$work/$row.windows.files"; then
    fail "$row: the DESCRIPT.ION files differ in name:"
    diff "$work/$row.linux.files" "$work/$row.windows.files" >&2 || true
  fi
  while IFS= read -r file; do
    cmp -s "$work/$linux_tree/$file" "$work/$windows_tree/$file" || fail "$row: $file differs between Linux and Windows"
  done <"$work/$row.linux.files"
  echo "compare_demo: $row: $* equal (exit code $(cat "$work/$row.linux.status")," \
    "$(wc -l <"$work/$row.linux.files") DESCRIPT.ION files)"
}

# expect_line ROW HOST LINE: the report holds LINE.
expect_line() {
  grep -qxF -- "$3" "$work/$1.$2.report" || fail "$1: no line \"$3\" in $(cat "$work/$1.$2.report")"
}

# The sample board: the run, then --check and --json --check on what it
# wrote (all up to date), and --check on a fresh board (all to be added).
for host in linux windows; do
  lay_out sample.$host "$sample"
  run sample sample.$host $host
  run check-after-run sample.$host $host --check
  run json-check-after-run sample.$host $host --json --check
  portable_json json-check-after-run $host "$work/sample.$host"
  lay_out fresh.$host "$sample"
  run check-fresh fresh.$host $host --check
done
compare sample sample.linux sample.windows status report
grep -q "would be added" "$work/check-after-run.linux.report" && fail "check-after-run: Linux would add descriptions"
compare check-after-run sample.linux sample.windows status report
compare json-check-after-run sample.linux sample.windows status portable
compare check-fresh fresh.linux fresh.windows status report
[ -s "$work/sample.linux.files" ] || fail "the Linux run wrote no DESCRIPT.ION"

# Files named in lower case on disk: the descriptions and host paths name
# them as they stand there.
for host in linux windows; do
  lay_out lower.$host --synthetic --areas 2 --files 4 --present --lower-on-disk
  run lower lower.$host $host
  run json-lower lower.$host $host --json --check
  portable_json json-lower $host "$work/lower.$host"
done
compare lower lower.linux lower.windows status report
compare json-lower lower.linux lower.windows status portable
grep -q '"host_path":"TREE/[^"]*/[a-z0-9]*\.[a-z]*"' "$work/json-lower.windows.portable" ||
  fail "json-lower: no host path with a lower-case name: $(head -c 600 "$work/json-lower.windows.portable")"

# The board copied into D:\Boards\tg with ZUNDRAL_DRIVE_C=D:\Boards\tg\c,
# the programs unpacked into C:\ZUNDRAL: the shell directory C:\ZUNDRAL is
# that Windows folder, not C:\ZUNDRAL on the board's drive C:.
lay_out boards.linux "$sample"
run boards boards.linux linux
mkdir -p "$work/d-drive/Boards"
ln -sfn "$work/d-drive" "$WINEPREFIX/dosdevices/d:"
lay_out boards.windows "$sample"
mv "$work/boards.windows" "$work/d-drive/Boards/tg"
stand_in="$WINEPREFIX/drive_c/ZUNDRAL"
rm -rf "$stand_in"
mkdir -p "$stand_in"
cp "$windows_build/zundral.exe" "$windows_build/4DOS.COM" "$windows_build/4DOS.EXE" "$stand_in/"
(
  cd "$work/d-drive/Boards/tg/c/BBS"
  status=0
  ZUNDRAL_DRIVE_C='D:\Boards\tg\c' wine 'C:\ZUNDRAL\zundral.exe' 'C:\ZUNDRAL' \
    >"$work/boards.windows.report" 2>"$work/boards.windows.errors" || status=$?
  echo "$status" >"$work/boards.windows.status"
)
from_crlf boards "$work/boards.windows.report"
portable_data_line boards windows 'D:\Boards\tg'
ln -sfn "$work/d-drive/Boards/tg" "$work/boards.windows"
compare boards boards.linux boards.windows status report

# Names with code page 437 letters: on Linux under their bytes; on Windows
# CAF\x82.ZIP as DOSBox Staging and a DOS box of Windows name it (U+00E9)
# and NA\x8B.ZIP as DOSBox 0.74 does, through the ANSI code page (1252 in
# Wine's default locale: U+2039); a file whose name holds U+FFFD is not
# R\x82SUM\x82.ZIP. Both runs find and describe the same files, and the
# DESCRIPT.ION lines keep the DOS bytes.
names="$here/names_bbs.txt"
lay_out names.linux "$names"
run names names.linux linux
lay_out names.windows "$names"
(
  cd "$work/names.windows/c/FILES"
  mv "$(printf 'CAF\202.ZIP')" "$(printf 'CAF\303\251.ZIP')"
  mv "$(printf 'NA\213VE.ZIP')" "$(printf 'NA\342\200\271VE.ZIP')"
  : >"$(printf 'R\357\277\275SUM\357\277\275.ZIP')"
)
run names names.windows windows
compare names names.linux names.windows status report
grep -q "CAF.\.ZIP *= Caf" "$work/names.windows.report" || fail "names: $(cat "$work/names.windows.report")"
# --check after the run judges those lines up to date on both hosts.
run check-names names.linux linux --check
run check-names names.windows windows --check
compare check-names names.linux names.windows status report
grep -q "would be added\|would change" "$work/check-names.windows.report" &&
  fail "check-names: $(cat "$work/check-names.windows.report")"

# A variable as cmd.exe's `set ZUNDRAL_DRIVE_C=...  ` leaves it: the blanks
# are dropped with a note, and the run is the sample's.
lay_out blank.windows "$sample"
DRIVE_SUFFIX='  ' run blank blank.windows windows
cmp -s "$work/sample.linux.report" "$work/blank.windows.report" || {
  fail "blank: the report differs from the sample's:"
  diff "$work/sample.linux.report" "$work/blank.windows.report" >&2 || true
}
grep -q '^zundral: ZUNDRAL_DRIVE_C ends in 2 blanks, which no Windows path can: taken as ZUNDRAL_DRIVE_C=.*\\c$' \
  "$work/blank.windows.errors" || fail "blank: no note on the blanks: $(cat "$work/blank.windows.errors")"
echo "compare_demo: blank: the run as the sample's, with the note"

# The copied board of the boards row (D:\Boards\tg\c), run without
# ZUNDRAL_DRIVE_C while C:\BBS holds another board: stopped before that
# board's files are read, with the variable to set. Then that other board,
# in place in C:\BBS, runs without variables, and so does a board whose
# paths name drive E:, a Windows drive letter of its own (as a mapped
# network drive is).
other="$WINEPREFIX/drive_c"
lay_out other "$sample"
rm -rf "$other/BBS" "$other/FILES"
cp -R "$work/other/c/BBS" "$work/other/c/FILES" "$other/"
in_windows() {
  row=$1 folder=$2
  shift 2
  (
    cd "$folder"
    status=0
    env -u ZUNDRAL_DRIVE_C wine "$@" >"$work/$row.windows.report" 2>"$work/$row.windows.errors" || status=$?
    echo "$status" >"$work/$row.windows.status"
  )
  from_crlf "$row" "$work/$row.windows.report"
  sed -i 's/\r$//' "$work/$row.windows.errors"
}
in_windows copied "$work/d-drive/Boards/tg/c/BBS" 'C:\ZUNDRAL\zundral.exe' 'C:\ZUNDRAL'
[ "$(cat "$work/copied.windows.status")" = 1 ] || fail "copied: exit code $(cat "$work/copied.windows.status")"
expect_line copied windows "The board's data files C:\BBS\GFILES\ lie on drive C:, but this board is a copy in D:\Boards\tg\c"
grep -qxF 'zundral: set ZUNDRAL_DRIVE_C=D:\Boards\tg\c to run on this copy, or name its DOSBox configuration with --dosbox-conf' \
  "$work/copied.windows.errors" || fail "copied: no hint: $(cat "$work/copied.windows.errors")"
[ -z "$(find "$other/FILES" -iname descript.ion)" ] || fail "copied: the other board's DESCRIPT.ION was written"
in_windows copied-drives "$work/d-drive/Boards/tg/c/BBS" 'C:\ZUNDRAL\zundral.exe' --drives
[ "$(cat "$work/copied-drives.windows.status")" = 2 ] ||
  fail "copied-drives: exit code $(cat "$work/copied-drives.windows.status")"
expect_line copied-drives windows 'problem: this board is a copy in D:\Boards\tg\c of drive C:; set ZUNDRAL_DRIVE_C=D:\Boards\tg\c'
in_windows in-place "$other/BBS" 'C:\ZUNDRAL\zundral.exe' 'C:\ZUNDRAL'
[ "$(cat "$work/in-place.windows.status")" = 0 ] || fail "in-place: exit code $(cat "$work/in-place.windows.status")"
expect_line in-place windows 'Data files in C:\BBS\GFILES'
[ -n "$(find "$other/FILES" -iname descript.ion)" ] || fail "in-place: no DESCRIPT.ION written"
sed -e 's/^drive C c$/drive E e/' -e 's/C:\\/E:\\/g' "$sample" >"$work/drive-e.txt"
lay_out drive-e "$work/drive-e.txt"
ln -sfn "$work/drive-e/e" "$WINEPREFIX/dosdevices/e:"
in_windows drive-e "$work/drive-e/e/BBS" 'C:\ZUNDRAL\zundral.exe' 'C:\ZUNDRAL'
[ "$(cat "$work/drive-e.windows.status")" = 0 ] || fail "drive-e: exit code $(cat "$work/drive-e.windows.status")"
expect_line drive-e windows 'Data files in E:\BBS\GFILES'
rm -f "$WINEPREFIX/dosdevices/e:"
rm -rf "$other/BBS" "$other/FILES"
echo "compare_demo: copied, in-place and drive-e rows done"

# cmd.exe habits: a /switch, -?, the \" pitfall through cmd.exe itself, and
# a drive that is neither mapped nor a Windows drive.
in_windows slash-check "$work/d-drive/Boards/tg/c/BBS" 'C:\ZUNDRAL\zundral.exe' /check 'C:\ZUNDRAL'
[ "$(cat "$work/slash-check.windows.status")" = 1 ] || fail "slash-check: exit code $(cat "$work/slash-check.windows.status")"
grep -qxF "zundral: unknown option '/check'; did you mean '--check'?" "$work/slash-check.windows.errors" ||
  fail "slash-check: $(cat "$work/slash-check.windows.errors")"
in_windows dash-question "$work/d-drive/Boards/tg/c/BBS" 'C:\ZUNDRAL\zundral.exe' -?
[ "$(cat "$work/dash-question.windows.status")" = 0 ] || fail "dash-question: exit code $(cat "$work/dash-question.windows.status")"
grep -q -- '--drives' "$work/dash-question.windows.report" || fail "dash-question: no help: $(cat "$work/dash-question.windows.report")"
# The line as typed in cmd.exe, from a batch file: Wine would quote an
# argument of its own.
printf '%s\r\n' '@C:\ZUNDRAL\zundral.exe --check "C:\ZUNDRAL\"' >"$work/quote.bat"
(
  cd "$work/d-drive/Boards/tg/c/BBS"
  status=0
  ZUNDRAL_DRIVE_C='D:\Boards\tg\c' wine cmd /c "$(winepath -w "$work/quote.bat" 2>/dev/null)" \
    >"$work/quote.windows.report" 2>"$work/quote.windows.errors" || status=$?
  echo "$status" >"$work/quote.windows.status"
  sed -i 's/\r$//' "$work/quote.windows.errors"
)
[ "$(cat "$work/quote.windows.status")" = 0 ] || fail "quote: exit code $(cat "$work/quote.windows.status"): $(cat "$work/quote.windows.errors")"
grep -q '^zundral: the shell directory C:\\ZUNDRAL" ends in a quote' "$work/quote.windows.errors" ||
  fail "quote: no note: $(cat "$work/quote.windows.errors")"
# A relative shell folder from the current folder first: D:\Tools\ZUNDRAL
# from D:\Boards\tg\c\BBS, though on the board's drive C: the same path
# would stop at C:\.
mkdir -p "$work/d-drive/Tools/ZUNDRAL"
cp "$windows_build/4DOS.COM" "$windows_build/4DOS.EXE" "$work/d-drive/Tools/ZUNDRAL/"
(
  cd "$work/d-drive/Boards/tg/c/BBS"
  status=0
  ZUNDRAL_DRIVE_C='D:\Boards\tg\c' wine 'C:\ZUNDRAL\zundral.exe' --check '..\..\..\..\Tools\ZUNDRAL' \
    >"$work/relative.windows.report" 2>"$work/relative.windows.errors" || status=$?
  echo "$status" >"$work/relative.windows.status"
)
[ "$(cat "$work/relative.windows.status")" = 0 ] ||
  fail "relative: exit code $(cat "$work/relative.windows.status"): $(cat "$work/relative.windows.report" "$work/relative.windows.errors")"
in_windows unmapped "$work/d-drive/Boards/tg/c/BBS" 'C:\ZUNDRAL\zundral.exe' 'Q:\4DOS'
grep -qF "zundral: drive Q: does not exist; set ZUNDRAL_DRIVE_Q to its directory or name the board's DOSBox configuration with --dosbox-conf" \
  "$work/unmapped.windows.errors" "$work/unmapped.windows.report" || fail "unmapped: no hint: $(cat "$work/unmapped.windows.errors")"
echo "compare_demo: cmd.exe habit rows done"

# --drives: the Windows drives as themselves, mapped letters with their
# variable, judged as a run judges them; exit code 2 for a drive with a
# problem.
drives() {
  row=$1
  shift
  status=0
  env -u ZUNDRAL_DRIVE_C "$@" wine "$windows_build/zundral.exe" --drives >"$work/$row.windows.report" 2>&1 || status=$?
  echo "$status" >"$work/$row.windows.status"
  from_crlf "$row" "$work/$row.windows.report"
}
drives drives-unset
expect_line drives-unset windows 'C: C:\'
expect_line drives-unset windows '   from Windows drive'
expect_line drives-unset windows 'D: D:\'
[ "$(cat "$work/drives-unset.windows.status")" = 0 ] || fail "drives-unset: exit code $(cat "$work/drives-unset.windows.status")"
drives drives-mapped 'ZUNDRAL_DRIVE_C=D:\Boards\tg\c'
expect_line drives-mapped windows 'C: D:\Boards\tg\c'
expect_line drives-mapped windows '   from ZUNDRAL_DRIVE_C=D:\Boards\tg\c'
expect_line drives-mapped windows 'D: D:\'
grep -q problem "$work/drives-mapped.windows.report" && fail "drives-mapped: $(cat "$work/drives-mapped.windows.report")"
[ "$(cat "$work/drives-mapped.windows.status")" = 0 ] || fail "drives-mapped: exit code $(cat "$work/drives-mapped.windows.status")"
drives drives-problem 'ZUNDRAL_DRIVE_E=Boards\e'
expect_line drives-problem windows '   problem: ZUNDRAL_DRIVE_E=Boards\e is not an absolute path; drive E: is taken as not mapped'
[ "$(cat "$work/drives-problem.windows.status")" = 2 ] || fail "drives-problem: exit code $(cat "$work/drives-problem.windows.status")"
# --drives in the board's main directory: the drives its paths use, with
# what uses each.
(
  cd "$work/d-drive/Boards/tg/c/BBS"
  status=0
  ZUNDRAL_DRIVE_C='D:\Boards\tg\c' wine 'C:\ZUNDRAL\zundral.exe' --drives >"$work/drives-board.windows.report" 2>&1 ||
    status=$?
  echo "$status" >"$work/drives-board.windows.status"
)
from_crlf drives-board "$work/drives-board.windows.report"
expect_line drives-board windows 'Drives the board uses:'
expect_line drives-board windows 'C: D:\Boards\tg\c'
expect_line drives-board windows '   used by the data files, 3 areas'
[ "$(cat "$work/drives-board.windows.status")" = 0 ] || fail "drives-board: exit code $(cat "$work/drives-board.windows.status")"
echo "compare_demo: --drives rows done"

# The sample board once more in a console: `script` gives Wine a terminal,
# and Wine's console takes the virtual-terminal mode without carrying the
# sequences out; what a program writes to it as text, an escape byte too,
# reaches the terminal as it is. The report must come through the console
# API: none of the sequences the report's console writes (the screen clear,
# a move to column 15) may reach the terminal.
lay_out console "$sample"
(
  . "$work/console.env"
  cd "$bbs_main"
  ZUNDRAL_DRIVE_C=$(winepath -w "$ZUNDRAL_DRIVE_C" 2>/dev/null)
  export ZUNDRAL_DRIVE_C windows_build
  script -qec 'exec wine "$windows_build/zundral.exe" "$(winepath -w "$windows_build" 2>/dev/null)"' /dev/null \
    >"$work/console.report" 2>&1 || true
)
if grep -q "$(printf '\033')\[2J\|$(printf '\033')\[15G" "$work/console.report" ||
  ! grep -q "Total Good Filenames" "$work/console.report"; then
  fail "console: the run in a console without virtual-terminal sequences shows them, or no report:"
  cat -v "$work/console.report" | head -20 >&2
fi
echo "compare_demo: console row done"

exit "$failed"
