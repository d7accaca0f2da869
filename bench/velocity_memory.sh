#!/bin/sh
# Peak resident memory and time of a whole velmor run on a model of 1000 x 1000 cells: its
# VELOCITY.DAT holds six blocks of a million E15.7 numbers (about 96 MB), PATHLINE one short
# particle. Usage: bench/velocity_memory.sh [VELMOR ...] (default build/default/velmor); every
# program named is run on the same model, one after the other.
set -eu
[ $# -gt 0 ] || set -- build/default/velmor
model=$(mktemp -d "${TMPDIR:-/tmp}/velmor-memory.XXXXXX")
trap 'rm -rf "$model"' EXIT INT TERM

n=1000
printf 'model of the memory benchmark\n\n%10d%10d%10d%10d%10d\n' 1 $n $n 1 4 > "$model/BAS.DAT"
{
  printf '%10d%10d\n%10d\n' 1 0 0
  for name in TRPY DELR DELC; do
    printf '%10d%10.1f(10F10.2)                   -1   %s\n' 0 10.0 $name
  done
} > "$model/BCF.DAT"
awk -v n=$n 'BEGIN {
  print " VELOCITY FIELD of the memory benchmark"
  seed = 12345
  for (block = 1; block <= 6; ++block) {
    if (block > 1) printf " BLOCK %d\n   of the model\n", block
    for (k = 1; k <= n * n; ++k) {
      seed = (seed * 1103515245 + 12345) % 2147483648
      printf "%15.7E", (seed / 2147483648 - 0.5) * 2.4e-3
      if (k % 10 == 0) printf "\n"
    }
  }
}' > "$model/VELOCITY.DAT"
{
  printf '@ [ PMPATH ] pathlines\n  of the memory benchmark\n  one particle\n'
  for k in 1 2 3; do
    printf '%6d %14.7E %14.7E %14.7E %14.7E %14.7E %5d %5d %3d %5d\n' \
      1 $((100 * k + 5)) 505 0.5 0.5 $((1000 * k)) $((k + 10)) 51 1 1
  done
} > "$model/PATHLINE"

echo "VELOCITY.DAT: $(wc -c < "$model/VELOCITY.DAT") bytes"
for velmor in "$@"; do
  exe=$(cd "$(dirname "$velmor")" && pwd)/$(basename "$velmor")
  ( cd "$model" && yes '' | head -n 100 | /usr/bin/time -v "$exe" > run.out 2> time.out ) || true
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$model/time.out")
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$model/time.out")
  echo "$velmor: peak resident memory $((rss / 1024)) MB ($rss kB), wall time $wall"
  grep -q "Number of points in trajectory" "$model/run.out" || echo "  (the run did not reach the particle: $(tail -n 1 "$model/run.out"))"
done
