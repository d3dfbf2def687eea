#!/usr/bin/env bash
# Checks that the g++ build (build/) and the clang build (build-clang/) give
# the same texts, byte for byte: the JSON lines and the text tables of
# gasflow-calc for the examples and the fuzz seed files, with both decimal
# separators, and the steel listings each build writes.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

inputs=(examples/*.kvr tests/fuzz/corpus/open_run/*)
for build in build build-clang; do
    mkdir -p "$work/$build/Data"
    cp data/dorvik.txt "$work/$build/Data/"
    for sep in , .; do
        for format in json text; do
            "$build/bin/gasflow-calc" --format "$format" --decimal-separator "$sep" \
                --data-dir "$work/$build/Data" "${inputs[@]}" \
                >"$work/$build/out-$format$sep.txt" 2>&1 || true
        done
    done
done
if diff -r "$work/build" "$work/build-clang"; then
    echo "g++ and clang give identical texts (${#inputs[@]} files)"
else
    echo "g++ and clang builds differ" >&2
    exit 1
fi
