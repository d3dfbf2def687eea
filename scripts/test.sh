#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests.
#   scripts/test.sh             the whole program, its tests (window tests headless)
#   scripts/test.sh --sanitize  the core and its tests again under AddressSanitizer
#                               and UndefinedBehaviorSanitizer
#   scripts/test.sh --tsan      the core and its tests again under ThreadSanitizer
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

if [ "${1:-}" = "--sanitize" ]; then
    build=build-sanitize
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGASFLOW_SANITIZE=ON
             -DGASFLOW_BUILD_GUI=OFF -DGASFLOW_BUILD_BENCH=OFF)
elif [ "${1:-}" = "--tsan" ]; then
    build=build-tsan
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGASFLOW_SANITIZE_THREAD=ON
             -DGASFLOW_BUILD_GUI=OFF -DGASFLOW_BUILD_BENCH=OFF)
else
    build=build
    options=(-DCMAKE_BUILD_TYPE=Release)
fi

cmake -S . -B "$build" "${options[@]}"
cmake --build "$build" -j2
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j2
