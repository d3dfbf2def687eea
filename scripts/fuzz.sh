#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 (build-fuzz/) and runs each for
# SECONDS seconds (default 60) on a copy of its seed corpus. Fails on the
# first finding; the input that failed is left in build-fuzz/findings/ and
# belongs, once mended, in tests/fuzz/regressions/<target>/.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/install-deps.sh

build=build-fuzz
# A folder configured with another compiler would be reconfigured without
# these options; it is started afresh instead.
if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++-14$' "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGASFLOW_FUZZ=ON \
    -DGASFLOW_BUILD_GUI=OFF -DGASFLOW_BUILD_BENCH=OFF
targets=(open_run number_text workbook archive)
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/findings"
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    cp tests/fuzz/corpus/"$target"/* "$corpus"/
    echo "== fuzz_$target for $seconds s"
    log="$build/fuzz_$target.log"
    status=0
    ASAN_OPTIONS=detect_leaks=1 "$build/bin/fuzz_$target" "$corpus" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target-" >"$log" 2>&1 || status=$?
    grep -E '^(#[0-9]+[[:space:]]+(INITED|DONE)|stat::number_of_executed_units|SUMMARY)' "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log" >&2
        echo "fuzz_$target found a failure; see $log and $build/findings/" >&2
        exit 1
    fi
done
