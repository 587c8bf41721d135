#!/bin/sh
# Runs each fuzz target for a number of seconds:
#   run_fuzzers.sh <build dir> <seconds> <target>...
# Each target starts from its committed seeds (fuzz/corpus/<target>, read
# only) and keeps what it finds in <build dir>/corpus/<target>. A crash
# leaves its input in <build dir>/artifacts/<target>/ and makes the script
# fail after the other targets have run.
set -u
build=$1
seconds=$2
shift 2
here=$(dirname "$0")
failed=""
for target in "$@"; do
  work="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  log="$build/logs/$target.log"
  mkdir -p "$work" "$artifacts" "$build/logs"
  dict=""
  if [ -f "$here/dict/$target.dict" ]; then dict="-dict=$here/dict/$target.dict"; fi
  echo "fuzz: $target for $seconds s (log: $log)"
  # -timeout: an input that runs for 10 s counts as a hang.
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" $dict "$work" "$here/corpus/$target" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ $status -eq 0 ]; then
    echo "fuzz: $target clean, ${runs:-?} executions"
  else
    echo "fuzz: $target FAILED (exit $status); the input is in $artifacts/"
    grep -E 'ERROR|property does not hold|SUMMARY' "$log" | head -n 5
    failed="$failed $target"
  fi
done
if [ -n "$failed" ]; then
  echo "fuzz: failures in:$failed"
  exit 1
fi
