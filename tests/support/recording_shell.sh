#!/bin/sh
# Stands in for the 4DOS shell in tests (installed as 4DOS.COM, with a
# 4DOS.EXE beside it). Appends its command line - the arguments joined with
# one blank - and a newline to the file named by ZUNDRAL_SHELL_LOG, byte for
# byte, and exits with the code in ZUNDRAL_SHELL_EXIT (default 0).
if [ -z "${ZUNDRAL_SHELL_LOG:-}" ]; then
  printf '%s\n' "recording_shell: ZUNDRAL_SHELL_LOG is not set" >&2
  exit 125
fi
IFS=' '
printf '%s\n' "$*" >> "$ZUNDRAL_SHELL_LOG" || exit 125
exit "${ZUNDRAL_SHELL_EXIT:-0}"
