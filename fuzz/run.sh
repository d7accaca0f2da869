#!/usr/bin/env bash
# Builds the libFuzzer targets of the readers and of a whole run (the `fuzz` preset: clang,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for a bounded time, in seconds
# (default 60).
# Exits non-zero when a target reports a finding: a crash, a hang, a sanitizer report, a leak
# or an exception other than the end of a run or a lack of memory. The inputs found are kept
# in build/fuzz/corpus/<target> and any finding in build/fuzz/findings/<target>/.
set -uo pipefail
seconds="${1:-60}"
cd "$(dirname "$0")/.."

targets=(free_form grid velocity pathline model_outputs parameters run tracks result_band wells
         ibound dis basic_data grid_kind map_writers output_set name_files)
cmake --preset fuzz >/dev/null || exit 2
cmake --build --preset fuzz --target "${targets[@]/%/_fuzz}" || exit 2

build=build/fuzz
status=0
# The grid, parameters, run, wells, ibound, dis, basic_data, grid_kind, output_set and name_files
# targets write their files here.
export TMPDIR="$PWD/$build/tmp"
rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    echo "== fuzzing $target for ${seconds} s"
    # -rss_limit_mb bounds the memory of one input; a grid read may ask for a few hundred MB.
    if ! "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=4096 -malloc_limit_mb=4096 -print_final_stats=1 -dict=fuzz/readers.dict \
            -artifact_prefix="$findings/" "$corpus" "fuzz/seeds/$target"; then
        echo "** finding in $target: see $findings" >&2
        status=1
    fi
done
rm -rf "$TMPDIR"
exit "$status"
