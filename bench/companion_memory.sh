#!/bin/sh
# Peak resident memory of the companion commands on large inputs, each written here into a
# temporary folder (removed afterwards): velmor-velocity --grid-files on a layer of 2000 x 2000 cells
# (MODFLOW-2005 budget of face flows, a DIS file of constant arrays; and MODFLOW 6, a binary grid
# file and a FLOW-JA-FACE budget, written by python3, and the layer convertible with the heads of
# a transient run), velmor-velocity on a DIS
# file whose dimension line claims 10,000 x 10,000 cells but that holds three numbers, a binary
# grid file of a few hundred bytes whose definitions claim 10^9 cells, and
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

per_cell() {  # the last peak in bytes per cell of the layer of $n x $n cells
  set -- $(tail -n 1 time.out)
  echo "  $(($1 * 1024 / (n * n))) bytes a cell"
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
peak "$build/velmor-velocity" --budget m.cbc --dis m.dis --porosity 0.25 --layer-type confined \
  --grid-files
per_cell
echo "  VELOCITY.DAT: $(wc -c < VELOCITY.DAT) bytes, BAS.DAT and BCF.DAT: $(cat BAS.DAT BCF.DAT | wc -c) bytes"
rm -f VELOCITY.DAT BAS.DAT BCF.DAT m.cbc

# MODFLOW 6: the binary grid file of one layer and the FLOW-JA-FACE of one step, all flows 0
python3 - $n <<'PY'
import struct, sys
from array import array
n = int(sys.argv[1]); cells = n * n
ia, ja = array('i', [1]), array('i')
for c in range(cells):
    i, j = divmod(c, n)
    ja.append(c + 1)
    if i > 0: ja.append(c - n + 1)
    if j > 0: ja.append(c)
    if j + 1 < n: ja.append(c + 2)
    if i + 1 < n: ja.append(c + n + 1)
    ia.append(len(ja) + 1)
nja = len(ja)
defs = [("NCELLS", "INTEGER", []), ("NLAY", "INTEGER", []), ("NROW", "INTEGER", []),
        ("NCOL", "INTEGER", []), ("NJA", "INTEGER", []), ("XORIGIN", "DOUBLE", []),
        ("YORIGIN", "DOUBLE", []), ("ANGROT", "DOUBLE", []), ("DELR", "DOUBLE", [n]),
        ("DELC", "DOUBLE", [n]), ("TOP", "DOUBLE", [cells]), ("BOTM", "DOUBLE", [cells]),
        ("IA", "INTEGER", [cells + 1]), ("JA", "INTEGER", [nja]),
        ("IDOMAIN", "INTEGER", [cells]), ("ICELLTYPE", "INTEGER", [cells])]
with open("m.dis.grb", "wb") as f:
    for h in ("GRID DIS", "VERSION 1", "NTXT %d" % len(defs), "LENTXT 100"):
        f.write(h.ljust(49).encode() + b"\n")
    for name, kind, dims in defs:
        f.write(("%s %s NDIM %d %s" % (name, kind, len(dims), " ".join(map(str, dims)))).ljust(99).encode() + b"\n")
    f.write(struct.pack("<5i3d", cells, 1, n, n, nja, 0.0, 0.0, 0.0))
    f.write(struct.pack("<%dd" % n, *[10.0] * n) * 2)
    f.write(array('d', [20.0]).tobytes() * cells + array('d', [0.0]).tobytes() * cells)
    # IDOMAIN 0 in the first cell, so that BAS.DAT writes the layer's IBOUND array in full
    f.write(ia.tobytes() + ja.tobytes() + array('i', [0]).tobytes() +
            array('i', [1]).tobytes() * (cells - 1) + bytes(4 * cells))
with open("m.bud", "wb") as f:
    f.write(struct.pack("<2i", 1, 1) + b"    FLOW-JA-FACE" + struct.pack("<3i", nja, 1, -1))
    f.write(struct.pack("<i3d", 1, 1.0, 1.0, 1.0) + bytes(8 * nja))
PY
echo "velmor-velocity, $n x $n cells of MODFLOW 6:"
peak "$build/velmor-velocity" --budget m.bud --grb m.dis.grb --porosity 0.25 --layer-type confined \
  --grid-files
per_cell
echo "  VELOCITY.DAT: $(wc -c < VELOCITY.DAT) bytes, BAS.DAT and BCF.DAT: $(cat BAS.DAT BCF.DAT | wc -c) bytes"
# The same layer convertible, its heads in a transient head file of ten steps
python3 - $n <<'PY'
import struct, sys
from array import array
n = int(sys.argv[1])
with open("m.hds", "wb") as f:
    for kstp in range(1, 11):
        f.write(struct.pack("<2i2d", kstp, 1, float(kstp), float(kstp)) + b"            HEAD")
        f.write(struct.pack("<3i", n, n, 1) + array('d', [15.0]).tobytes() * (n * n))
PY
echo "velmor-velocity, $n x $n cells of MODFLOW 6, convertible, heads of ten steps ($(($(wc -c < m.hds) / 1048576)) MB):"
peak "$build/velmor-velocity" --budget m.bud --grb m.dis.grb --porosity 0.25 --layer-type convertible \
  --heads m.hds --grid-files
per_cell
rm -f VELOCITY.DAT BAS.DAT BCF.DAT m.bud m.dis.grb m.hds

printf '1 10000 10000 1 4 2\n0\nCONSTANT 10.0\nCONSTANT 10.0\n' > claim.dis
echo "velmor-velocity, a DIS file of $(wc -c < claim.dis) bytes claiming 10000 x 10000 cells:"
peak "$build/velmor-velocity" --budget m.cbc --dis claim.dis --porosity 0.25 --layer-type confined

# a binary grid file whose definitions claim 10^9 cells, in a few hundred bytes
{
  printf '%-49s\n' 'GRID DIS' 'VERSION 1' 'NTXT 1' 'LENTXT 100'
  printf '%-99s\n' 'BOTM DOUBLE NDIM 1 1000000000'
} > claim.grb
echo "velmor-velocity, a binary grid file of $(wc -c < claim.grb) bytes claiming 10^9 cells:"
peak "$build/velmor-velocity" --budget m.cbc --grb claim.grb --porosity 0.25 --layer-type confined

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
