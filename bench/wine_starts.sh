#!/bin/sh
# Start-up of the Windows stand-in under Wine: N starts of 4DOS.COM against
# N starts of an empty program built the same way (mingw-w64, -O2, linked
# statically), in one Wine prefix whose wineserver is kept running, so that
# each start costs only what the program itself loads. The stand-in gets an
# empty command tail: it parses it, writes one error line and ends, which
# is its whole start-up without the work of a DESCRIBE. Prints the DLLs each
# program imports, the median milliseconds of a start of each (the two
# programs take turns) and their ratio.
# Usage: bench/wine_starts.sh WINDOWS_BUILD [N]
#   e.g. make windows && sh bench/wine_starts.sh build-windows 200
set -eu
build=$(cd "$1" && pwd)
starts=${2:-100}
work="$build/wine-starts"
mkdir -p "$work"
export WINEPREFIX="$work/wine-prefix" WINEDEBUG=-all

printf 'int main() { return 0; }\n' >"$work/empty.cpp"
x86_64-w64-mingw32-g++-posix -O2 -s -static -static-libgcc -static-libstdc++ \
  "$work/empty.cpp" -o "$work/empty.exe"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1
fi
wineserver -w
wineserver -p  # stays running between the starts
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

for program in "$work/empty.exe" "$build/4DOS.COM"; do
  echo "$(basename "$program") imports: $(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/.*DLL Name: //p' | tr '\n' ' ')"
done

# Microseconds of one start of $1.
time_start() {
  begin=$(date +%s%N)
  wine "$1" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "$(((end - begin) / 1000))"
}

# Warm the prefix and the page cache.
for program in "$work/empty.exe" "$build/4DOS.COM"; do
  time_start "$program" >/dev/null
  time_start "$program" >/dev/null
done

# The two programs take turns, start by start, so that a busy moment of the
# machine falls on both alike; the median of each side is taken.
: >"$work/empty.times"
: >"$work/shell.times"
i=0
while [ "$i" -lt "$starts" ]; do
  time_start "$work/empty.exe" >>"$work/empty.times"
  time_start "$build/4DOS.COM" >>"$work/shell.times"
  i=$((i + 1))
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
empty=$(median "$work/empty.times")
shell=$(median "$work/shell.times")
awk -v e="$empty" -v s="$shell" -v n="$starts" 'BEGIN {
  printf "per start (median of %d starts each): empty program %.1f ms, 4DOS.COM %.1f ms, ratio %.2f (goal <= 1.20)\n",
         n, e / 1000, s / 1000, s / e }'
