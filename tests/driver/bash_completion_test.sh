#!/usr/bin/env bash
# The bash completion in bash: option names, the file of --dosbox-conf and
# the directories of -C, --directory (also as --directory=DIR) and of the
# shell directory, names with blanks kept whole.
# Usage: bash_completion_test.sh COMPLETION_FILE
set -u
source "${1:?usage: bash_completion_test.sh COMPLETION_FILE}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir "board dir" shells
touch board.conf
failures=0
expect() {  # expected, words...
  local expected=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _zundral
  local got
  got=$(printf '[%s]' "${COMPREPLY[@]}")
  if [ "$got" != "$expected" ]; then
    echo "FAILED: ${COMP_WORDS[*]}: got $got, expected $expected" >&2
    failures=$((failures + 1))
  fi
}
expect '[--full-descriptions]' zundral --fu
expect '[--dosbox-conf][--dosbox-dir]' zundral --dosbox-
expect '[-C]' zundral -C
expect '[board dir][board.conf]' zundral --dosbox-conf bo
expect '[board dir][board.conf]' zundral --dosbox-conf = bo
expect '[board dir]' zundral -C bo
expect '[board dir]' zundral --directory = bo
expect '[shells]' zundral --json sh
[ "$(complete -p zundral)" = "complete -F _zundral zundral" ] || { echo "FAILED: not registered" >&2; failures=$((failures + 1)); }
exit $((failures != 0))
