#!/bin/sh
# Checks the texts of the Windows zip as a Windows user reads them: the
# README and the manual (zundral.txt) are there, not empty, with CR LF line
# ends, and say nothing that only holds on Linux (its paths, cron, export,
# a shell prompt, the package's paths).
# Usage: packaging/check_windows_texts.sh STAGE_DIR
set -eu
stage=$1
status=0
for text in README.txt zundral.txt; do
  file="$stage/$text"
  if [ ! -s "$file" ]; then
    echo "check_windows_texts: $text is missing or empty" >&2
    status=1
    continue
  fi
  if awk '!/\r$/ { bad = 1 } END { exit !bad }' "$file"; then
    echo "check_windows_texts: not every line of $text ends in CR LF" >&2
    status=1
  fi
  if grep -n -E '/srv/|/usr/|/home/|~/\.|\bcron\b|crontab|\bexport |^ *\$ |make install|apt |libexec|\.deb\b' "$file" >&2; then
    echo "check_windows_texts: $text holds the Linux-only words above" >&2
    status=1
  fi
done
exit "$status"
