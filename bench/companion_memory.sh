#!/bin/sh
# Peak resident memory of the companion commands on large inputs, each written here into a
# temporary folder (removed afterwards): velmor-velocity on a layer of 2000 x 2000 cells
# (MODFLOW-2005 budget of face flows, a DIS file of constant arrays), velmor-velocity on a DIS
# file whose dimension line claims 10,000 x 10,000 cells but that holds three numbers, and
# velmor-pathline on a MODPATH 5 file of about PATHLINE_MB megabytes (default 1000).
# Usage: bench/companion_memory.sh [BUILD_DIR] (default build/default).
set -eu
build=$(cd "${1:-build/default}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-companion-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"

peak() {  # the command's peak resident memory, after its own output
  /usr/bin/time -f "%M %e" -o time.out "$@" > run.out 2>&1 || true
  set -- $(tail -n 1 time.out)
  echo "peak resident memory $(($1 / 1024)) MB ($1 kB), $2 s: $(tail -n 1 run.out)"
}

n=2000
printf '1 %d %d 1 4 2\n0\nCONSTANT 10.0\nCONSTANT 10.0\nCONSTANT 20.0\nCONSTANT 0.0\n1.0 1 1.0 SS\n' $n $n > m.dis
{
  for label in " FLOW RIGHT FACE" " FLOW FRONT FACE"; do
    printf '\001\000\000\000\001\000\000\000%s\320\007\000\000\320\007\000\000\001\000\000\000' "$label"
    head -c $((n * n * 4)) /dev/zero
  done
} > m.cbc
echo "velmor-velocity, $n x $n cells:"
peak "$build/velmor-velocity" --budget m.cbc --dis m.dis --porosity 0.25 --layer-type confined
echo "  VELOCITY.DAT: $(wc -c < VELOCITY.DAT) bytes"
rm -f VELOCITY.DAT m.cbc

printf '1 10000 10000 1 4 2\n0\nCONSTANT 10.0\nCONSTANT 10.0\n' > claim.dis
echo "velmor-velocity, a DIS file of $(wc -c < claim.dis) bytes claiming 10000 x 10000 cells:"
peak "$build/velmor-velocity" --budget m.cbc --dis claim.dis --porosity 0.25 --layer-type confined

mb=${PATHLINE_MB:-1000}
# 1000 particles of 1000 points each on a grid of 100 x 100 cells of 10 m, repeated to size
awk -v mb="$mb" 'BEGIN {
  print "@ [ MODPATH 5.0 (TREF=   0.000000E+00 ) ]"
  bytes = 0; p = 0
  while (bytes < mb * 1048576) {
    ++p
    for (k = 0; k < 1000; ++k) {
      x = 5 + (k % 990) + p % 5; y = 500.5 + (p % 400)
      line = sprintf("%7d %15.8E %15.8E %15.8E %15.8E %15.8E %4d %4d %4d %7d", p, x, y, 0.5, 5.0, k * 10.0, int(x / 10) + 1, 100 - int(y / 10), 1, 1)
      print line; bytes += length(line) + 1
    }
  }
}' > big.ptl
printf '1 100 100 1 4 2\n0\nCONSTANT 10.0\nCONSTANT 10.0\nCONSTANT 20.0\nCONSTANT 0.0\n' > g.dis
echo "velmor-pathline, a MODPATH 5 file of $(($(wc -c < big.ptl) / 1048576)) MB:"
peak "$build/velmor-pathline" big.ptl --grid g.dis
