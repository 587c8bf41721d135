#!/usr/bin/env bash
# Writes shell/hot_functions.txt: the functions the shell stand-in runs when
# zundral starts it, most used first, for the linker to lay out side by side
# (see shell/CMakeLists.txt). Each start of the stand-in lives about a
# millisecond, and every page of code it touches costs it time; packed
# together, what a start runs fits in about half the pages.
#
# Several sources, since none sees it all. callgrind sees every function
# that runs, but on a CPU of its own: it misses the variants of memcpy,
# strlen and the like that the C library picks for the real processor, and
# the vDSO's set-up, which valgrind does not run. perf samples starts on the
# real processor but can miss small functions, and gdb reads the C
# library's picks. The list holds what perf sampled (most samples first),
# the C library's picks, then what callgrind saw (most starts first). Then,
# while perf sees a start take a page fault for code outside the list, the
# stand-in is linked again and the functions that faulted join the list.
#
# usage: shell/list_hot_functions.sh BUILD_DIR
# Needs zundral, the stand-in and make_bbs built in BUILD_DIR (an optimized
# build linked with lld) and valgrind; perf and gdb where they work. Run it
# again after a change to the stand-in, the compiler or the C library, on
# the kind of machine the program is to run on; a stale list only costs
# speed, never correctness.
set -euo pipefail
export LC_ALL=C

build=$(cd "${1:?usage: list_hot_functions.sh BUILD_DIR}" && pwd)
out=$(cd "$(dirname "$0")" && pwd)/hot_functions.txt
stand_in=$build/4dos/4DOS.COM
command -v valgrind >/dev/null || { echo "list_hot_functions: needs valgrind" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs zundral on TREE with every start of the stand-in under callgrind.
profile() {
  local tree=$1
  (cd "$tree/c/BBS" && ZUNDRAL_DRIVE_C=$tree/c valgrind --tool=callgrind --trace-children=yes \
    --demangle=no --callgrind-out-file="$work/out/%p" "$build/zundral" 'C:\4DOS' >/dev/null 2>&1) || true
}

mkdir "$work/out"
# A first run (the file created, then lines appended), a second run that
# finds every description in place, a run that replaces changed lines, and
# names that stand in lower case on disk.
"$build/make_bbs" --synthetic --areas 2 --files 4 --present --shell-program "$stand_in" "$work/upper" >/dev/null
profile "$work/upper"
profile "$work/upper"
for listing in "$work"/upper/c/FILES/*/descript.ion; do
  sed -i 's/ File / Changed file /' "$listing"
done
profile "$work/upper"
"$build/make_bbs" --synthetic --areas 1 --files 4 --present --lower-on-disk --shell-program "$stand_in" "$work/lower" >/dev/null
profile "$work/lower"

# perf_profile EVENT PERIOD: the stand-in's functions in which perf recorded
# EVENT, one line per function with its share, over a first run of zundral
# on a fresh tree of 300 files and a second run on it.
perf_profile() {
  rm -rf "$work/sampled"
  "$build/make_bbs" --synthetic --areas 1 --files 300 --present --shell-program "$stand_in" "$work/sampled" >/dev/null
  for run in first second; do
    (cd "$work/sampled/c/BBS" && ZUNDRAL_DRIVE_C=$work/sampled/c perf record -q -e "$1" -c "$2" \
      -o "$work/$run.data" "$build/zundral" 'C:\4DOS' >/dev/null 2>&1) || true
    perf report -i "$work/$run.data" --comm 4DOS.COM --no-demangle --sort sym --stdio 2>/dev/null |
      awk '$2 == "[.]" && $3 !~ /^0x/ { print $1 + 0, $3 }'
  done
}
: >"$work/sampled.txt"
perf_works=false
if command -v perf >/dev/null && perf record -q -e cpu-clock:u -o "$work/probe.data" true >/dev/null 2>&1; then
  perf_works=true
  perf_profile cpu-clock:u 500 | awk '{ share[$2] += $1 } END { for (f in share) print share[f], f }' |
    sort -k1,1gr -k2 | awk '{ print $2 }' >"$work/sampled.txt"
else
  echo "list_hot_functions: perf cannot sample here; the list is callgrind's alone" >&2
fi

# callgrind: every function that ran in a start of the stand-in, with the
# number of starts it ran in; zundral's own profile is left out.
for profile_file in "$work"/out/*; do
  grep -q '^cmd: .*4DOS\.COM' "$profile_file" || continue
  # A function's name follows its number where the number first appears,
  # as a caller (fn=) or as a callee (cfn=); recursion adds 'N to it. Code
  # without a symbol shows as an address or "(below main)".
  awk '/^c?fn=\(/ {
         ran_here = substr($0, 1, 3) == "fn="
         id = $0; sub(/^c?fn=\(/, "", id); sub(/\).*/, "", id)
         name = $0; sub(/^c?fn=\([0-9]+\) ?/, "", name); sub(/\047[0-9]+$/, "", name)
         if (name != "") names[id] = name
         if (ran_here) ran[id] = 1
       }
       END { for (id in ran) if ((id in names) && names[id] !~ /^(0x|\()/) print names[id] }' "$profile_file" | sort -u
done | sort | uniq -c | sort -k1,1nr -k2 | awk '{ print $2 }' >"$work/traced.txt"

# The variants of memcpy, strlen and the like that the C library picked for
# this processor, read by gdb from the slots it fills before main. Which of
# them a start calls differs from run to run of perf, so all are listed.
: >"$work/picked.txt"
if command -v gdb >/dev/null; then
  slots=()
  for slot in $(readelf -rW "$stand_in" | awk '/R_X86_64_IRELATIV/ { print "0x" $1 }'); do
    slots+=(-ex "info symbol *(long *) $slot")
  done
  gdb -batch -nx -ex 'break main' -ex run "${slots[@]}" --args "$stand_in" x 2>/dev/null |
    awk '/ in section / { print $1 }' >"$work/picked.txt" || true
else
  echo "list_hot_functions: no gdb; the C library's picks for this processor may be missing" >&2
fi

# Each name once, where it first appears.
: >"$work/faulted.txt"
write_list() {
  cat "$work/sampled.txt" "$work/faulted.txt" "$work/picked.txt" "$work/traced.txt" | awk '!seen[$0]++' >"$out"
}
write_list
if $perf_works; then
  for round in 1 2 3; do
    cmake --build "$build" --target zundral_shell >/dev/null
    perf_profile page-faults:u 1 | awk '{ print $2 }' | sort -u | { grep -vxFf "$out" || true; } >"$work/added.txt"
    [ -s "$work/added.txt" ] || break
    echo "list_hot_functions: round $round adds $(tr '\n' ' ' <"$work/added.txt")"
    cat "$work/added.txt" >>"$work/faulted.txt"
    write_list
  done
  cmake --build "$build" --target zundral_shell >/dev/null
fi
[ -s "$out" ] || { echo "list_hot_functions: no start of the stand-in was profiled" >&2; exit 1; }
echo "list_hot_functions: $(wc -l <"$out") functions in $out"
