#!/bin/bash
# Counts the rounds in which another program's save of DESCRIPT.ION is lost
# while the stand-in updates it. Each round: a folder with empty
# F00.ZIP..F23.ZIP and a descript.ion describing every second one; 24
# stand-ins describe one file each at once, while a rival that ignores the
# lock saves the file its own way. A round is lost when the rival's R.ZIP
# line is gone afterwards.
#   bench/rival_writer_probe.sh SHELL [ROUNDS] [RIVAL]
# SHELL: the built stand-in (e.g. build/4dos/4DOS.COM). RIVAL: rename (a new
# file moved over the old one, the default), append, or shorter (the file
# rewritten in place, shorter).
set -u
shell=${1:?usage: rival_writer_probe.sh SHELL [ROUNDS] [RIVAL]}
rounds=${2:-1000}
rival=${3:-rename}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZUNDRAL_DRIVE_C="$work/d"

names=$(seq -w 0 23)
lost=0 failed=0
for ((round = 1; round <= rounds; round++)); do
  rm -rf "$work/d" && mkdir "$work/d"
  old=""
  for i in $names; do
    : > "$work/d/F$i.ZIP"
    ((10#$i % 2 == 0)) && old+="F$i.ZIP old"$'\r\n'
  done
  printf '%s' "$old" > "$work/d/descript.ion"
  pids=()
  for i in $names; do
    "$shell" /C DESCRIBE "C:\\F$i.ZIP" "\"new $i\"" 2>>"$work/errors" &
    pids+=($!)
  done
  case $rival in
    rename) (cd "$work/d" && printf 'B.ZIP b\r\nR.ZIP rival\r\n' > t && mv t descript.ion) ;;
    append) printf 'R.ZIP rival\r\n' >> "$work/d/descript.ion" ;;
    shorter) printf 'B.ZIP b\r\nR.ZIP rival\r\n' > "$work/d/descript.ion" ;;
  esac
  for pid in "${pids[@]}"; do wait "$pid" || failed=$((failed + 1)); done
  grep -q $'^R.ZIP rival\r$' "$work/d/descript.ion" || lost=$((lost + 1))
done
echo "rival $rival: $lost of $rounds rounds lost the rival's line; $failed stand-in runs failed"
sort "$work/errors" | sed 's/zundral[^/]*\/d\//…\//' | uniq -c | sort -rn | head -3
