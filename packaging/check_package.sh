#!/usr/bin/env bash
# Checks the Debian package that `make package` built, without installing
# it: its file list and modes, its control fields, its compressed documents;
# then unpacks it into a temporary root and runs the unpacked program there:
# `zundral --version`, and a run on the sample BBS (demo/sample_bbs.txt) with
# the unpacked shell stand-in, once with the drive in ZUNDRAL_DRIVE_C and
# once mapped only through a DOSBox configuration. Runs lintian when it is
# installed and fails on its errors and warnings.
#
# Usage: packaging/check_package.sh BUILD_DIR
#   BUILD_DIR holds the package (package/zundral_*.deb) and make_bbs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: check_package.sh BUILD_DIR}" && pwd)
debs=("$build"/package/zundral_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "check_package: expected one package in $build/package" >&2
  exit 1
fi
deb=${debs[0]}
failures=0
fail() {
  echo "check_package: FAILED: $*" >&2
  failures=$((failures + 1))
}
expect_equal() {  # what, actual, expected
  if [ "$2" != "$3" ]; then
    fail "$1: got '$2', expected '$3'"
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- File list: every file and link with its mode and owner ---------------
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { $3 = $4 = $5 = ""; print }' \
  | sed 's/  */ /g' | sort > "$work/files"
cat > "$work/expected-files" <<'EOF'
-rw-r--r-- root/root ./usr/share/bash-completion/completions/zundral
-rw-r--r-- root/root ./usr/share/doc/zundral/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/zundral/copyright
-rw-r--r-- root/root ./usr/share/lintian/overrides/zundral
-rw-r--r-- root/root ./usr/share/man/man1/zundral.1.gz
-rwxr-xr-x root/root ./usr/bin/zundral
-rwxr-xr-x root/root ./usr/libexec/zundral/4DOS.COM
lrwxrwxrwx root/root ./usr/libexec/zundral/4DOS.EXE -> 4DOS.COM
EOF
sort -o "$work/expected-files" "$work/expected-files"
if ! diff -u "$work/expected-files" "$work/files"; then
  fail "file list differs (- expected, + package)"
fi
bad_dirs=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root") { print $1, $2, $6 }')
[ -z "$bad_dirs" ] || fail "directories not 0755 root/root: $bad_dirs"

# --- Control fields --------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
expect_equal "Package" "$(field Package)" zundral
expect_equal "Architecture" "$(field Architecture)" "$(dpkg --print-architecture)"
expect_equal "Section" "$(field Section)" utils
expect_equal "Priority" "$(field Priority)" optional
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
description=$(field Description)
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] || fail "Description has no long description: $description"
depends=$(field Depends)
# The program is linked dynamically: its libraries are the dependencies.
for library in libc6 libstdc++6; do
  printf '%s\n' "$depends" | grep -q "\b$library\b" || fail "Depends lacks $library: $depends"
done
version=$(field Version)
[ -n "$version" ] || fail "no Version"

# --- Unpacked: documents and programs --------------------------------------
root=$work/root
dpkg-deb -x "$deb" "$root"
for gz in usr/share/man/man1/zundral.1.gz usr/share/doc/zundral/changelog.gz; do
  gzip -t "$root/$gz" || fail "$gz is not a valid gzip file"
  # Debian wants gzip -9n: no file name (flag byte 0) and no time stamp.
  header=$(od -An -tx1 -N8 "$root/$gz" | tr -d ' \n')
  expect_equal "$gz header (flags, time)" "${header:6:10}" "0000000000"
done
th_line=$(gzip -dc "$root/usr/share/man/man1/zundral.1.gz" | grep '^\.TH')
printf '%s\n' "$th_line" | grep -q "\"ZUNDRAL $version\"" || fail "manual page not of version $version: $th_line"
if command -v man >/dev/null 2>&1; then
  man_warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/zundral.1.gz" 2>&1 >/dev/null || true)
  [ -z "$man_warnings" ] || fail "manual page warnings: $man_warnings"
fi
changelog_head=$(gzip -dc "$root/usr/share/doc/zundral/changelog.gz" | head -1)
expect_equal "changelog's first line" "$changelog_head" "zundral ($version) unstable; urgency=medium"

# The bash completion loads and registers itself.
completion=$root/usr/share/bash-completion/completions/zundral
expect_equal "bash completion" "$(bash -c 'source "$1" && complete -p zundral' _ "$completion" 2>&1)" \
  "complete -F _zundral zundral"

zundral=$root/usr/bin/zundral
shell_dir=$root/usr/libexec/zundral
expect_equal "zundral --version" "$("$zundral" --version)" "ZUNDRAL $version"

# A run on the sample BBS: every present file's description is recorded by
# the unpacked stand-in, one DESCRIPT.ION line per file the report counts.
sample_run() {  # name, then the arguments of zundral
  local name=$1
  shift
  local tree=$work/$name
  local tree_env
  tree_env=$("$build/make_bbs" --print-env "$here/../demo/sample_bbs.txt" "$tree")
  local status=0
  (
    eval "$tree_env"
    if [ "$name" = dosbox ]; then
      printf '[autoexec]\nmount c "%s"\n' "$ZUNDRAL_DRIVE_C" > "$work/dosbox.conf"
      unset ZUNDRAL_DRIVE_C
    fi
    cd "$bbs_main"
    "$zundral" "$@" > "$work/$name.out" 2> "$work/$name.err"
  ) || status=$?
  expect_equal "$name run's exit code" "$status" 0
  expect_equal "$name run's standard error" "$(cat "$work/$name.err")" ""
  local good
  good=$(sed -n 's/^ *Total Good Filenames: *//p' "$work/$name.out")
  local recorded
  recorded=$(find "$tree" -iname descript.ion -exec cat {} + | tr -d '\r' | wc -l)
  [ -n "$good" ] && [ "$good" -gt 0 ] || fail "$name run: no summary with present files: $(cat "$work/$name.out")"
  expect_equal "$name run: DESCRIPT.ION lines" "$recorded" "$good"
}
sample_run environment "$shell_dir"
sample_run dosbox --dosbox-conf "$work/dosbox.conf" "$shell_dir"

# --- lintian, when installed ------------------------------------------------
if command -v lintian >/dev/null 2>&1; then
  if ! lintian --fail-on error,warning "$deb"; then
    fail "lintian reports errors or warnings"
  fi
else
  echo "check_package: lintian is not installed; skipped"
fi

size=$(stat -c %s "$deb")
if [ "$failures" -ne 0 ]; then
  echo "check_package: $failures check(s) failed for $(basename "$deb")" >&2
  exit 1
fi
echo "check_package: $(basename "$deb") ($size bytes, installed $(field Installed-Size) KiB) passed"
