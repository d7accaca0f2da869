#!/bin/sh
# Makes the README's table "How good is the band": velmor-ensemble for the three cases and the
# variances of ln K 0.1, 0.5, 1 and 2, then the ratios of the Monte Carlo variance to velmor's
# moment at 1, 2, 5, 10 and 20 correlation lengths of travel, the coverage of the band there, the
# number of realisations and the wall times, as Markdown on standard output.
#
#   scripts/ensemble-table.sh BUILD_DIR WORK_DIR [REALISATIONS] [CASES] [VARIANCES]
#
# ENSEMBLE_OPTIONS, when set, are further options of every study (--length 60 --width 30).
#
# It takes long (hours of a core): run it outside CI, niced, with OMP_NUM_THREADS set to the
# cores it may take. A study already in WORK_DIR (its ENSEMBLE.CSV there) is not run again, so
# the script can be stopped and started again, and parts run elsewhere and merged with
# velmor-ensemble --merge can be put in its place.
set -eu
build=$1
work=$2
realisations=${3:-500}
cases=${4:-"uniform well recharge"}
variances=${5:-"0.1 0.5 1 2"}
mkdir -p "$work"

for c in $cases; do
    for v in $variances; do
        dir="$work/$c-$v"
        [ -f "$dir/ENSEMBLE.CSV" ] && continue
        mkdir -p "$dir"
        # shellcheck disable=SC2086
        "$build/velmor-ensemble" --case "$c" --variance "$v" --realisations "$realisations" ${ENSEMBLE_OPTIONS:-} \
            --out "$dir" > "$dir/console.txt"
    done
done

# The row of ENSEMBLE.CSV nearest each distance, in correlation lengths.
echo "| case | sigma_Y^2 | realisations | 1 lambda | 2 lambda | 5 lambda | 10 lambda | 20 lambda | coverage at 1 / 2 / 5 / 10 / 20 lambda | Monte Carlo wall time | velmor |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for c in $cases; do
    for v in $variances; do
        dir="$work/$c-$v"
        [ -f "$dir/ENSEMBLE.CSV" ] || continue
        wall=$(sed -n 's/^Realisations [0-9]* to [0-9]*: \([^ ]*\) s on \([0-9]*\) thread.*/\1 s on \2 threads/p' "$dir/console.txt")
        velmor=$(sed -n 's/^velmor on the mean path .*: \([^ ]*\) s$/\1 s/p' "$dir/console.txt")
        awk -F, -v c="$c" -v v="$v" -v wall="$wall" -v velmor="$velmor" '
            NR == 1 { next }
            { d[NR] = $3; tp[NR] = $4; rf[NR] = $5; mc[NR] = $7; se[NR] = $8; cov[NR] = $10; n[NR] = $11; last = NR }
            END {
                split("1 2 5 10 20", at, " ")
                row = "| " c " | " v " | " n[last] " |"
                covs = ""
                for (a = 1; a <= 5; ++a) {
                    best = 2; for (k = 2; k <= last; ++k) if ((d[k] - at[a])^2 < (d[best] - at[a])^2) best = k
                    if ((d[best] - at[a])^2 > 0.25) { row = row " - |"; covs = covs (a > 1 ? " / " : "") "-"; continue }
                    row = row sprintf(" %.2f / %.2f +- %.2f |", mc[best] / tp[best], mc[best] / rf[best], se[best] / rf[best])
                    covs = covs (a > 1 ? " / " : "") sprintf("%.3f", cov[best])
                }
                print row " " covs " | " wall " | " velmor " |"
            }' "$dir/ENSEMBLE.CSV"
    done
done
