#!/usr/bin/env bash
# Benchmarks of zundral and the 4DOS stand-in: each figure is a ratio of two
# runs taken side by side (alternating, ABBA) in one session, so that a
# machine shared with other work shifts both sides alike.
#
# usage: bench/run_bench.sh BUILD_DIR
#   BENCH_RUNS   pairs of timed runs per figure (default 5; medians are kept)
#   BENCH_DIR    work directory for the BBS trees (default BUILD_DIR/bench-data)
#   BENCH_OUT    the table is also written here (default BUILD_DIR/bench/results.md)
#   BENCH_FIGURES  which figures to run (default "1 2 3 4 5 6 7"; 1 and 2 run together)
#   BENCH_QUICK  1: figures 5 and 6 without the large directory, 3 pairs
#   BENCH_FILES  N for figure 5 (default 4000), BENCH_WIDE the files of 5d (default 8000),
#                BENCH_BIG the large directory (default 20000; 0 leaves it out),
#                BENCH_BIG_RUNS its pairs (default 3), BENCH_SYSCALL_FILES the files
#                of the system-call count (default 200; 0 leaves it out);
#                figure 6 takes BENCH_FILES too, and BENCH_CHECK_SMALL and
#                BENCH_CHECK_LARGE, the entries of its --check trees (default
#                10000 and 100000); figure 7 takes BENCH_FILES too, and BENCH_MOST,
#                the files of its largest directory (default 32767; 0 leaves it out)
#
# Needs the targets zundral, zundral_shell, make_bbs, bench_floor,
# bench_noop_shell, bench_noop_c, bench_record_shell and bench_describe_tail built in
# BUILD_DIR. Command tails come from zundral's own runs (recorded) or from
# bench_describe_tail, never spelled out here.
set -euo pipefail
export LC_ALL=C

build=${1:?usage: run_bench.sh BUILD_DIR}
build=$(cd "$build" && pwd)
if [ "${BENCH_QUICK:-0}" = 1 ]; then
  : "${BENCH_FIGURES:=5 6}" "${BENCH_RUNS:=3}" "${BENCH_BIG:=0}"
fi
runs=${BENCH_RUNS:-5}
work_root=${BENCH_DIR:-$build/bench-data}
out=${BENCH_OUT:-$build/bench/results.md}

zundral=$build/zundral
stand_in=$build/4dos/4DOS.COM
make_bbs=$build/make_bbs
floor=$build/bench/bench_floor
noop=$build/bench/bench_noop_shell
noop_c=$build/bench/bench_noop_c
recorder=$build/bench/bench_record_shell
timer=$build/bench/bench_timer
describe_tail=$build/bench/bench_describe_tail
for program in "$zundral" "$stand_in" "$make_bbs" "$floor" "$noop" "$noop_c" "$recorder" "$timer" "$describe_tail"; do
  [ -x "$program" ] || { echo "run_bench: $program is missing; build it first" >&2; exit 2; }
done

rm -rf "$work_root"
mkdir -p "$work_root" "$(dirname "$out")"
work=$work_root/work   # every timed run uses a fresh copy of a template here

say() { printf '%s\n' "$*" >&2; }

# Median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# "lowest-highest" of the numbers on standard input.
range() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.3f-%.3f", lo, hi }'; }
three() { awk '{ printf "%.3f", $1 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
seconds() { awk -v v="$1" 'BEGIN { printf "%.2f", v / 1e6 }'; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "met" : "MISSED") }'; }

# A synthetic tree with the stand-in as its shell, as a template.
# make_template NAME make_bbs-options...
make_template() {
  local name=$1; shift
  "$make_bbs" --synthetic "$@" --shell-program "$stand_in" "$work_root/$name" >/dev/null
}

# Lays out a fresh copy of template NAME at $work, with SHELL as 4DOS.COM.
fresh_copy() {
  local name=$1 shell=$2
  rm -rf "$work"
  cp -a "$work_root/$name" "$work"
  cp "$shell" "$work/c/4DOS/4DOS.COM"
}

# The runs below all start in the BBS main directory with drive C mapped to
# the work copy, the way a sysop runs zundral.
export ZUNDRAL_DRIVE_C=$work/c
bbs_main=$work/c/BBS

# zundral_options: further options of the runs (figure 6's --changed-only).
zundral_options=()
run_zundral() { (cd "$bbs_main" && exec "$@" "$zundral" "${zundral_options[@]}" 'C:\4DOS' >/dev/null); }
run_floor() { local commands=$1; shift; (cd "$bbs_main" && exec "$@" "$floor" "$commands" >/dev/null); }

# Runs zundral once with the recording shell: the command file holds the
# exact program path and command line of each start, for the floor to replay.
record_commands() {
  local name=$1 commands=$2
  fresh_copy "$name" "$recorder"
  rm -f "$commands"
  ZUNDRAL_BENCH_RECORD=$commands run_zundral
  tr -cd '\0' <"$commands" | wc -c | awk '{ print $1 / 2 }'
}

# Checksum of every DESCRIPT.ION in the work copy.
descriptions_sum() { (cd "$work" && find . -iname descript.ion -print0 | sort -z | xargs -0 -r cat | md5sum); }

# Shows the timed pairs in $1.a and $1.b, writes their per-pair ratios
# (a / b) to $1.ratios, and prints one line: the medians of wall time, the
# median wall ratio and its range, the medians of CPU time and the median
# CPU ratio.
summarize_pairs() {
  local times=$1
  say "    $2 wall/cpu us: $(tr '\n' ',' <"$times.a")"
  say "    $3 wall/cpu us: $(tr '\n' ',' <"$times.b")"
  paste -d' ' "$times.a" "$times.b" | awk '{ printf "%.4f %.4f\n", $1 / $3, $2 / $4 }' >"$times.ratios"
  printf '%s %s %s %s %s %s %s\n' \
    "$(cut -d' ' -f1 "$times.a" | median)" "$(cut -d' ' -f1 "$times.b" | median)" \
    "$(cut -d' ' -f1 "$times.ratios" | median | three)" "$(cut -d' ' -f1 "$times.ratios" | range)" \
    "$(cut -d' ' -f2 "$times.a" | median)" "$(cut -d' ' -f2 "$times.b" | median)" \
    "$(cut -d' ' -f2 "$times.ratios" | median | three)"
}

# Side specs for compare_pairs: "zundral TEMPLATE SHELL" runs zundral with
# SHELL as 4DOS.COM ("changed TEMPLATE SHELL" the same with --changed-only);
# "floor TEMPLATE SHELL COMMANDS" runs the floor starting SHELL with the
# recorded COMMANDS. Each run gets a fresh copy of TEMPLATE.
time_side() {
  local times=$1 kind=$2 name=$3 shell=$4 commands=${5:-}
  fresh_copy "$name" "$shell"; sync
  if [ "$kind" = zundral ]; then
    run_zundral "$timer" "$times"
  elif [ "$kind" = changed ]; then
    zundral_options=(--changed-only)
    run_zundral "$timer" "$times"
    zundral_options=()
  else
    run_floor "$commands" "$timer" "$times"
  fi
}

# compare_pairs PAIRS "SIDE A" "SIDE B": times the two sides in pairs of runs
# taken one after the other, the order swapped from pair to pair. Prints
# "a_wall b_wall wall_ratio wall_ratio_range a_cpu b_cpu cpu_ratio": medians
# over the pairs, times in microseconds; the ratios are medians of the
# per-pair ratios, which cancel slow drifts in the machine's load.
compare_pairs() {
  local pairs=$1 side_a=$2 side_b=$3 i side
  local times=$work_root/times
  rm -f "$times.a" "$times.b"
  for ((i = 0; i < pairs; ++i)); do
    local order=(a b)
    ((i % 2)) && order=(b a)
    for side in "${order[@]}"; do
      if [ "$side" = a ]; then
        # shellcheck disable=SC2086
        time_side "$times.a" $side_a
      else
        # shellcheck disable=SC2086
        time_side "$times.b" $side_b
      fi
    done
  done
  summarize_pairs "$times" "$(cut -d' ' -f1-2 <<<"$side_a")" "$(cut -d' ' -f1-2 <<<"$side_b")"
}

# compare_job NAME ZUNDRAL_SHELL FLOOR_SHELL COMMANDS PAIRS: zundral (with
# ZUNDRAL_SHELL as 4DOS.COM) against the floor (starting FLOOR_SHELL with the
# COMMANDS) on template NAME.
compare_job() {
  compare_pairs "$5" "zundral $1 $2" "floor $1 $3 $4"
}

rows=()
row() {
  local line="|" field
  for field in "$@"; do line+=" $field |"; done
  rows+=("$line")
}

machine="$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
started=$(date -u '+%Y-%m-%d %H:%M UTC')
say "machine: $machine; load average $load_before; $runs pairs per figure"

figures=" ${BENCH_FIGURES:-1 2 3 4 5 6 7} "
wanted() { [[ $figures == *" $1 "* ]]; }

# --- 1 and 2: the whole job and the program's own cost ----------------------
if wanted 1 || wanted 2; then
areas=20
files=250
say "building the trees ($areas areas x $files present files)"
make_template same-case --areas $areas --files $files --present
make_template lower-case --areas $areas --files $files --present --lower-on-disk

for case_name in same-case lower-case; do
  commands=$work_root/$case_name.commands
  count=$(record_commands "$case_name" "$commands")
  [ "$count" = $((areas * files)) ] || { say "run_bench: recorded $count starts, expected $((areas * files))"; exit 1; }

  # The floor must leave the same DESCRIPT.ION files as zundral.
  fresh_copy "$case_name" "$stand_in"; run_zundral; zundral_sum=$(descriptions_sum)
  fresh_copy "$case_name" "$stand_in"; run_floor "$commands"; floor_sum=$(descriptions_sum)
  [ "$zundral_sum" = "$floor_sum" ] || { say "run_bench: floor and zundral wrote different DESCRIPT.ION files ($case_name)"; exit 1; }

  label="names on disk in the listing's case"
  [ "$case_name" = lower-case ] && label="names on disk in lower case"
  say "1. whole job, $label"
  read -r zw fw rw range zc fc rc < <(compare_job "$case_name" "$stand_in" "$stand_in" "$commands" "$runs")
  row "1. whole job, stand-in, $label" \
    "wall $(seconds "$zw") s / $(seconds "$fw") s; CPU $(seconds "$zc") s / $(seconds "$fc") s" \
    "**$rw** ($range); CPU $rc" "<= 1.10" "$(verdict "$rw" 1.10)"
  say "2. own cost, no-op shell, $label"
  read -r zw fw rw range zc fc rc < <(compare_job "$case_name" "$noop" "$noop" "$commands" $((2 * runs)))
  row "2. own cost, no-op shell, $label" \
    "wall $(seconds "$zw") s / $(seconds "$fw") s; CPU $(seconds "$zc") s / $(seconds "$fc") s" \
    "**$rw** ($range); CPU $rc" "-" "-"
  # The user-space instructions of zundral and of the floor themselves
  # (callgrind does not follow the shells): deterministic, unlike the times.
  if command -v valgrind >/dev/null; then
    fresh_copy "$case_name" "$noop"
    zi=$(run_zundral valgrind --tool=callgrind --callgrind-out-file=/dev/null 2>&1 | awk '/Collected :/ { print $NF }')
    fi=$(run_floor "$commands" valgrind --tool=callgrind --callgrind-out-file=/dev/null 2>&1 | awk '/Collected :/ { print $NF }')
    row "2. own instructions per file, $label" \
      "zundral $((zi / count)) / floor $((fi / count)) instructions" \
      "$(ratio "$zi" "$fi")" "-" "-"
  fi
done

fi

# --- 3: peak resident size against the number of listing entries ------------
if wanted 3; then
peak_rss_kb() {
  local name=$1 samples=() i
  for ((i = 0; i < 3; ++i)); do
    samples+=("$(cd "$work_root/$name/c/BBS" && ZUNDRAL_DRIVE_C=$work_root/$name/c \
      /usr/bin/time -v "$zundral" 'C:\4DOS' 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }')")
  done
  printf '%s\n' "${samples[@]}" | median
}
say "3. peak resident size"
"$make_bbs" --synthetic --areas 10 --files 100 --missing --shell "$work_root/rss-1000" >/dev/null
"$make_bbs" --synthetic --areas 10 --files 10000 --missing --shell "$work_root/rss-100000" >/dev/null
rss_small=$(peak_rss_kb rss-1000)
rss_large=$(peak_rss_kb rss-100000)
r=$(ratio "$rss_large" "$rss_small")
row "3. peak RSS, 100,000 against 1,000 entries (10 areas, missing files)" "${rss_large} KiB / ${rss_small} KiB" "**$r**" "<= 1.10" "$(verdict "$r" 1.10)"

fi

# --- 4: the stand-in's time per DESCRIBE against the size of DESCRIPT.ION ---
if wanted 4; then
# One directory whose DESCRIPT.ION has N lines; the described file's line
# stands in the middle and gets a new description of the same length each
# time, so the file keeps its size over the repeats.
describes=${BENCH_DESCRIBES:-200}
say "4. stand-in per DESCRIBE ($describes per timed run)"
"$make_bbs" --synthetic --areas 1 --files 1 --present --shell-program "$stand_in" "$work_root/describe" >/dev/null
describe_dir() { echo "$work_root/describe-$1"; }
for lines in 10 1000 10000; do
  tree=$(describe_dir "$lines")
  cp -a "$work_root/describe" "$tree"
  awk -v n="$lines" 'BEGIN {
    for (i = 1; i <= n; ++i) {
      name = (i == int(n / 2) + 1) ? "F0000001.ZIP" : sprintf("X%07d.ZIP", i)
      printf "%s Old description of a file in this area, %05d\r\n", name, i
    }
  }' >"$tree/c/FILES/A00001/DESCRIPT.ION"
  for ((i = 0; i < describes; ++i)); do
    printf '%s\0' "$tree/c/4DOS/4DOS.COM"
    "$describe_tail" 'C:\4DOS' 'C:\FILES\A00001\F0000001.ZIP' "$(printf 'Replacement description, round %05d' "$i")"
    printf '\0'
  done >"$tree/commands"
done
for ((i = 0; i < runs; ++i)); do
  for lines in 10 1000 10000; do
    tree=$(describe_dir "$lines")
    before=$(wc -l <"$tree/c/FILES/A00001/DESCRIPT.ION")
    (cd "$tree/c/BBS" && ZUNDRAL_DRIVE_C=$tree/c exec "$timer" "$tree/times" "$floor" "$tree/commands")
    after=$(wc -l <"$tree/c/FILES/A00001/DESCRIPT.ION")
    [ "$before" = "$after" ] || { say "run_bench: DESCRIPT.ION of $lines lines changed its size"; exit 1; }
  done
done
declare -A wall_per_describe cpu_per_describe
for lines in 10 1000 10000; do
  tree=$(describe_dir "$lines")
  wall_per_describe[$lines]=$(awk -v n="$describes" '{ printf "%.0f\n", $1 / n }' "$tree/times" | median)
  cpu_per_describe[$lines]=$(awk -v n="$describes" '{ printf "%.0f\n", $2 / n }' "$tree/times" | median)
  say "    $lines lines, wall/cpu us per run of $describes: $(tr '\n' ',' <"$tree/times")"
done

# Instructions per DESCRIBE (callgrind; deterministic, free of the noise of a
# shared machine) show how the work grows with the file.
declare -A instructions
if command -v valgrind >/dev/null; then
  for lines in 10 1000 10000; do
    tree=$(describe_dir "$lines")
    instructions[$lines]=$(cd "$tree/c/BBS" && ZUNDRAL_DRIVE_C=$tree/c valgrind --tool=callgrind \
      --callgrind-out-file=/dev/null "$tree/c/4DOS/4DOS.COM" \
      "$("$describe_tail" 'C:\4DOS' 'C:\FILES\A00001\F0000001.ZIP' 'Replacement description, callgrind')" \
      2>&1 | awk '/Collected :/ { print $NF }')
  done
fi

w10=${wall_per_describe[10]} w1000=${wall_per_describe[1000]} w10000=${wall_per_describe[10000]}
c10=${cpu_per_describe[10]} c1000=${cpu_per_describe[1000]} c10000=${cpu_per_describe[10000]}
r=$(ratio "$w1000" "$w10")
row "4. stand-in per DESCRIBE, DESCRIPT.ION of 10 / 1,000 / 10,000 lines" \
  "wall $w10 / $w1000 / $w10000 us; CPU $c10 / $c1000 / $c10000 us" \
  "1,000 against 10: **$r**; CPU $(ratio "$c1000" "$c10")" "<= 1.50" "$(verdict "$r" 1.50)"
# Linear growth: the extra work per extra line is no larger from 1,000 to
# 10,000 lines than from 10 to 1,000 (quadratic work would make it 10 times
# larger). Time differences at 1,000 lines are within the noise, so the
# instruction counts decide when valgrind is at hand.
if [ -n "${instructions[10]:-}" ]; then
  a=${instructions[10]} b=${instructions[1000]} c=${instructions[10000]} unit=instructions
else
  a=$c10 b=$c1000 c=$c10000 unit="us of CPU"
fi
per_line_low=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4g", (b - a) / 990 }')
per_line_high=$(awk -v b="$b" -v c="$c" 'BEGIN { printf "%.4g", (c - b) / 9000 }')
r=$(ratio "$per_line_high" "$per_line_low")
row "4. growth with the file: $unit per DESCRIBE $a / $b / $c" \
  "per extra line: $per_line_high (1,000 to 10,000) / $per_line_low (10 to 1,000)" \
  "**$r**" "<= 1.10 (linear)" "$(verdict "$r" 1.10)"
fi

# A row of zundral against a floor, from compare_pairs' line on standard input.
floor_row() {
  local label=$1 goal=$2 zw fw rw range zc fc rc
  read -r zw fw rw range zc fc rc
  row "$label" "wall $(seconds "$zw") s / $(seconds "$fw") s; CPU $(seconds "$zc") s / $(seconds "$fc") s" \
    "**$rw** ($range); CPU $rc" "<= $goal" "$(verdict "$rw" "$goal")"
}
# floor_case NAME AREAS FILES [make_bbs options]: a template of present
# files and its recorded command lines, one per file.
floor_case() {
  local name=$1 areas=$2 files=$3 count
  shift 3
  make_template "$name" --areas "$areas" --files "$files" --present "$@"
  count=$(record_commands "$name" "$work_root/$name.commands")
  [ "$count" = $((areas * files)) ] || { say "run_bench: recorded $count starts, expected $((areas * files))"; exit 1; }
}
described_lines() { (cd "$work" && find . -iname descript.ion -print0 | xargs -0 -r cat | tr -cd '\n' | wc -c); }

# --- 5: the whole job against the physical floor -----------------------------
# The floor (bench_floor: vfork and execve in a loop) starts the static empty
# program once per file with the recorded command lines; zundral runs with
# the real stand-in, which records every description. So the ratio holds all
# that zundral and the stand-in add to the bare process starts.
if wanted 5; then
n=${BENCH_FILES:-4000}
wide=${BENCH_WIDE:-8000}
big=${BENCH_BIG:-20000}
syscall_files=${BENCH_SYSCALL_FILES:-200}
# vs_floor NAME PAIRS: zundral with the stand-in against the floor with the
# no-op program, on template NAME with its recorded command lines.
vs_floor() { compare_job "$1" "$stand_in" "$noop" "$work_root/$1.commands" "$2"; }

say "5. against the floor: $n files in one directory, first run, a second run, in lower case on disk;"
say "   $wide files in one directory against 8 directories; $big in one directory"
floor_case one-dir 1 "$n"
floor_case one-dir-lower 1 "$n" --lower-on-disk
# A run of the stand-in leaves every description recorded: the template of
# the second run.
fresh_copy one-dir "$stand_in"; run_zundral
[ "$(described_lines)" = "$n" ] || { say "run_bench: the stand-in did not describe all $n files"; exit 1; }
rm -rf "$work_root/one-dir-described"; cp -a "$work" "$work_root/one-dir-described"
cp "$work_root/one-dir.commands" "$work_root/one-dir-described.commands"

say "5a. $n files in one directory, first run"
floor_row "5a. $n files in one directory, first run, against the floor" 1.20 < <(vs_floor one-dir "$runs")
say "5b. a second run over the one directory, nothing new to record"
floor_row "5b. second run, $n files in one directory, nothing new, against the floor" 1.20 \
  < <(vs_floor one-dir-described "$runs")
say "5c. $n files in one directory, names on disk in lower case, first run"
floor_row "5c. $n files in one directory, names on disk in lower case, first run, against the floor" 1.20 \
  < <(vs_floor one-dir-lower "$runs")

# 5d: the same number of files and starts on both sides, so the floor is the
# same for both; the two trees run side by side in pairs.
say "5d. $wide files in one directory against 8 directories of $((wide / 8))"
floor_case wide-one 1 "$wide"
floor_case wide-eight 8 $((wide / 8))
read -r aw bw rw range ac bc rc < <(compare_pairs "$runs" "zundral wide-one $stand_in" "zundral wide-eight $stand_in")
row "5d. $wide files in one directory against 8 directories of $((wide / 8)), first run" \
  "wall $(seconds "$aw") s / $(seconds "$bw") s; CPU $(seconds "$ac") s / $(seconds "$bc") s" \
  "**$rw** ($range); CPU $rc" "<= 1.05" "$(verdict "$rw" 1.05)"
if [ "$big" -gt 0 ]; then
  say "5e. $big files in one directory, first run"
  floor_case big-dir 1 "$big"
  floor_row "5e. $big files in one directory, first run, against the floor" 1.5 < <(vs_floor big-dir "${BENCH_BIG_RUNS:-3}")
fi

# System calls per file (strace -f -c: zundral, its children and the
# stand-in together), on a first run over one directory of present files;
# beside them zundral's side alone (the no-op shell) and the floor's.
if [ "$syscall_files" -gt 0 ] && command -v strace >/dev/null; then
  say "system calls per file ($syscall_files files)"
  floor_case syscalls 1 "$syscall_files"
  # syscalls_per_file SHELL COMMAND...: the total of strace's count, per file.
  syscalls_per_file() {
    local shell=$1 trace=$work_root/strace.out
    shift
    fresh_copy syscalls "$shell"
    (cd "$bbs_main" && strace -f -c -o "$trace" "$@" >/dev/null)
    awk -v n="$syscall_files" '$NF == "total" { printf "%.1f", $4 / n }' "$trace"
  }
  s_all=$(syscalls_per_file "$stand_in" "$zundral" 'C:\4DOS')
  s_own=$(syscalls_per_file "$noop" "$zundral" 'C:\4DOS')
  s_floor=$(syscalls_per_file "$noop" "$floor" "$work_root/syscalls.commands")
  row "5. system calls per file, $syscall_files files in one directory, first run (strace -f -c)" \
    "zundral and stand-in $s_all; zundral with the no-op shell $s_own; floor $s_floor" "-" "-" "-"
fi
fi

# --- 6: --changed-only against a full run; --check against its size --------
if wanted 6; then
n=${BENCH_FILES:-4000}
check_small=${BENCH_CHECK_SMALL:-10000}
check_large=${BENCH_CHECK_LARGE:-100000}
say "6. --changed-only against a full run ($n files in one directory); --check on $check_small and $check_large entries"
# The second run's tree: every description recorded by a first run.
make_template changed-first --areas 1 --files "$n" --present
fresh_copy changed-first "$stand_in"; run_zundral
rm -rf "$work_root/changed-described"; cp -a "$work" "$work_root/changed-described"
described=$work_root/changed-described/c/FILES/A00001/descript.ion
[ "$(tr -cd '\n' <"$described" | wc -c)" = "$n" ] || { say "run_bench: the first run did not describe all $n files"; exit 1; }
# 1 % new files: every hundredth line taken out, so those files have no
# description yet.
rm -rf "$work_root/changed-new"; cp -a "$work_root/changed-described" "$work_root/changed-new"
awk 'NR % 100 != 0' "$described" >"$work_root/changed-new/c/FILES/A00001/descript.ion"
# Both sides leave the same files.
for name in changed-described changed-new; do
  fresh_copy "$name" "$stand_in"; run_zundral; full_sum=$(descriptions_sum)
  fresh_copy "$name" "$stand_in"; zundral_options=(--changed-only); run_zundral; zundral_options=()
  [ "$(descriptions_sum)" = "$full_sum" ] || { say "run_bench: --changed-only and a full run differ ($name)"; exit 1; }
done
changed_row() {
  local label=$1 goal=$2 aw bw rw range ac bc rc
  read -r aw bw rw range ac bc rc
  row "$label" "wall $(seconds "$aw") s / $(seconds "$bw") s; CPU $(seconds "$ac") s / $(seconds "$bc") s" \
    "**$rw** ($range); CPU $rc" "<= $goal" "$(verdict "$rw" "$goal")"
}
say "6a. second run, nothing new: --changed-only against a full run"
changed_row "6a. second run, $n files, nothing new: --changed-only / full run" 0.05 \
  < <(compare_pairs "$runs" "changed changed-described $stand_in" "zundral changed-described $stand_in")
say "6b. 1 % new files: --changed-only against a full run"
changed_row "6b. $n files, 1 % without a description: --changed-only / full run" 0.10 \
  < <(compare_pairs "$runs" "changed changed-new $stand_in" "zundral changed-new $stand_in")

# --check on one directory of N entries (areas of 2,500 sharing it), every
# description different from the one DESCRIPT.ION holds, so each would
# change: the case that took a pass over the file per entry.
check_tree() {
  local name=$1 entries=$2 tree=$work_root/$1
  awk -v n="$entries" 'BEGIN {
    print "drive C c"; print "main C:\\BBS"; print "gfilepath C:\\BBS\\GFILES\\"; print "shell C:\\4DOS"
    per = 2500
    for (a = 0; a * per < n; ++a) printf "area Area %d | C%05d | C:\\FILES\\ONE\\\n", a + 1, a + 1
    for (a = 0; a * per < n; ++a) {
      printf "listing C%05d\n", a + 1
      for (i = a * per + 1; i <= (a + 1) * per && i <= n; ++i)
        printf "entry present | G%07d.ZIP | Listing description of file %d\n", i, i
    }
  }' >"$work_root/$name.table"
  "$make_bbs" --shell-program "$stand_in" "$work_root/$name.table" "$tree" >/dev/null
  awk -v n="$entries" 'BEGIN { for (i = 1; i <= n; ++i) printf "G%07d.ZIP Older description of file %d\r\n", i, i }' \
    >"$tree/c/FILES/ONE/DESCRIPT.ION"
  local changing
  changing=$(cd "$tree/c/BBS" && ZUNDRAL_DRIVE_C=$tree/c "$zundral" --check 'C:\4DOS' | awk '/Descriptions Would Change:/ { print $NF }')
  [ "$changing" = "$entries" ] || { say "run_bench: --check found $changing of $entries to change ($name)"; exit 1; }
}
time_check() {
  local name=$1 tree=$work_root/$1
  (cd "$tree/c/BBS" && ZUNDRAL_DRIVE_C=$tree/c exec "$timer" "$work_root/times.$name" "$zundral" --check 'C:\4DOS' >/dev/null)
}
say "6c. --check on $check_small and $check_large entries in one directory"
check_tree check-small "$check_small"
check_tree check-large "$check_large"
rm -f "$work_root/times.check-small" "$work_root/times.check-large"
for ((i = 0; i < runs; ++i)); do
  if ((i % 2)); then time_check check-large; time_check check-small; else time_check check-small; time_check check-large; fi
done
paste -d' ' "$work_root/times.check-large" "$work_root/times.check-small" |
  awk '{ printf "%.4f %.4f\n", $1 / $3, $2 / $4 }' >"$work_root/times.check-ratios"
say "    $check_large entries wall/cpu us: $(tr '\n' ',' <"$work_root/times.check-large")"
say "    $check_small entries wall/cpu us: $(tr '\n' ',' <"$work_root/times.check-small")"
lw=$(cut -d' ' -f1 "$work_root/times.check-large" | median)
sw=$(cut -d' ' -f1 "$work_root/times.check-small" | median)
rw=$(cut -d' ' -f1 "$work_root/times.check-ratios" | median | three)
row "6c. --check, every description would change, $check_large against $check_small entries in one directory" \
  "wall $(seconds "$lw") s / $(seconds "$sw") s" \
  "**$rw** ($(cut -d' ' -f1 "$work_root/times.check-ratios" | range)); CPU $(cut -d' ' -f2 "$work_root/times.check-ratios" | median | three)" \
  "<= 12" "$(verdict "$rw" 12)"
fi

# --- 7: the whole job against the static C floor ----------------------------
# As figure 5, but the floor starts a static C no-op (bench_noop_c), the
# cheapest program a start can run; N files, first run, in one directory
# and in 8 directories, a second run with nothing new, names on disk in
# lower case; one directory against 8; and the largest listing (32,767
# files) in one directory.
if wanted 7; then
n=${BENCH_FILES:-4000}
most=${BENCH_MOST:-32767}
say "7. against the static C floor: $n files in one directory and in 8, a second run, lower case on disk; $most in one"
c_floor() { compare_job "$1" "$stand_in" "$noop_c" "$work_root/$1.commands" "$2"; }
floor_case c-one 1 "$n"
floor_case c-eight 8 $((n / 8))
floor_case c-lower 1 "$n" --lower-on-disk
fresh_copy c-one "$stand_in"; run_zundral
[ "$(described_lines)" = "$n" ] || { say "run_bench: the stand-in did not describe all $n files"; exit 1; }
rm -rf "$work_root/c-again"; cp -a "$work" "$work_root/c-again"
cp "$work_root/c-one.commands" "$work_root/c-again.commands"
say "7a. $n files in one directory, first run"
floor_row "7a. $n files in one directory, first run, against the C floor" 1.10 < <(c_floor c-one "$runs")
say "7b. 8 directories of $((n / 8)), first run"
floor_row "7b. 8 directories of $((n / 8)) files, first run, against the C floor" 1.10 < <(c_floor c-eight "$runs")
say "7c. a second run, nothing new"
floor_row "7c. second run, $n files in one directory, nothing new, against the C floor" 1.10 < <(c_floor c-again "$runs")
say "7d. names on disk in lower case"
floor_row "7d. $n files in one directory, names on disk in lower case, first run, against the C floor" 1.10 \
  < <(c_floor c-lower "$runs")
say "7e. one directory against 8"
read -r aw bw rw range ac bc rc < <(compare_pairs "$runs" "zundral c-one $stand_in" "zundral c-eight $stand_in")
row "7e. $n files in one directory against 8 directories of $((n / 8)), first run" \
  "wall $(seconds "$aw") s / $(seconds "$bw") s; CPU $(seconds "$ac") s / $(seconds "$bc") s" \
  "**$rw** ($range); CPU $rc" "<= 1.03" "$(verdict "$rw" 1.03)"
if [ "$most" -gt 0 ]; then
  say "7f. $most files in one directory, first run"
  floor_case c-most 1 "$most"
  floor_row "7f. $most files in one directory, first run, against the C floor" 1.5 < <(c_floor c-most "${BENCH_BIG_RUNS:-3}")
fi
fi

load_after=$(cut -d' ' -f1-3 /proc/loadavg)
{
  echo "Machine: $machine. Date: $started. Load average before: $load_before, after: $load_after."
  echo "Figures 1-2: zundral / floor, medians of $runs pairs (figure 2: $((2 * runs))) of runs one after the other;"
  echo "the ratio is the median of the per-pair ratios, their range in brackets. CPU: user + system time of the"
  echo "whole process tree. Figure 4: medians of $runs runs of ${describes:-200} DESCRIBEs each. Figure 5: zundral with the"
  echo "stand-in against the floor (bench_floor starting the static no-op program with vfork and execve, with the"
  echo "recorded command lines), medians of $runs pairs (5e: ${BENCH_BIG_RUNS:-3}); 5d: zundral on the two trees, side by side."
  echo "Figure 7: as figure 5 against bench_floor starting the static C no-op (bench_noop_c), medians of $runs pairs (7f: ${BENCH_BIG_RUNS:-3})."
  echo "Figure 6: zundral --changed-only against zundral on the same tree (6a, 6b), --check on two trees (6c), $runs pairs."
  echo
  echo "| Figure | Measured | Ratio | Goal | |"
  echo "|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
} | tee "$out"
