#!/bin/sh
# Runs a test program as the user nobody, whose login shell is nologin, so
# that a test which leaves a program to start the user's login shell is
# caught. Skipped (exit 77) when not run as root, when nobody has a real
# login shell, or when nobody cannot reach the program (a build tree in a
# directory that only its owner may enter).
set -eu
if [ "$(id -u)" != 0 ]; then
  echo "skipped: only root can run the tests as nobody"
  exit 77
fi
if ! command -v setpriv >/dev/null || ! uid=$(id -u nobody 2>/dev/null); then
  echo "skipped: no setpriv or no user nobody"
  exit 77
fi
gid=$(id -g nobody)
login_shell=$(getent passwd nobody | cut -d: -f7)
case "$login_shell" in
  */nologin | */false) ;;
  *) echo "skipped: nobody's login shell is $login_shell"; exit 77 ;;
esac
as_nobody() { setpriv --reuid="$uid" --regid="$gid" --clear-groups "$@"; }
if ! as_nobody test -x "$1"; then
  echo "skipped: nobody cannot reach $1"
  exit 77
fi
# Nobody's home does not exist; its temporary files go to /tmp.
as_nobody env HOME=/nonexistent TMPDIR=/tmp "$@"
