#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests.
#   scripts/test.sh             the whole program, its tests (window tests headless)
#   scripts/test.sh --sanitize  the core and its tests again under AddressSanitizer
#                               and UndefinedBehaviorSanitizer
#   scripts/test.sh --tsan      the core and its tests again under ThreadSanitizer
#   scripts/test.sh --clang     the core and its tests built with clang 14
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

compilers=()
# The sanitizer builds leave out the tests labelled slow (the comparison of the
# correctly rounded functions with MPFR, the independent check of the sizing):
# they check figures, which the plain build checks, and take minutes there.
ctest_args=()
case "${1:-}" in
--sanitize)
    build=build-sanitize
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGASFLOW_SANITIZE=ON
             -DGASFLOW_BUILD_GUI=OFF -DGASFLOW_BUILD_BENCH=OFF)
    ctest_args=(-LE slow)
    ;;
--tsan)
    build=build-tsan
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGASFLOW_SANITIZE_THREAD=ON
             -DGASFLOW_BUILD_GUI=OFF -DGASFLOW_BUILD_BENCH=OFF)
    ctest_args=(-LE slow)
    export TSAN_OPTIONS="suppressions=$PWD/tests/tsan-suppressions.txt"
    ;;
--clang)
    build=build-clang
    options=(-DCMAKE_BUILD_TYPE=Release -DGASFLOW_BUILD_GUI=OFF -DGASFLOW_BUILD_BENCH=OFF)
    compilers=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)
    ;;
*)
    build=build
    options=(-DCMAKE_BUILD_TYPE=Release)
    ;;
esac

cmake -S . -B "$build" "${compilers[@]}" "${options[@]}"
cmake --build "$build" -j2
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j2 "${ctest_args[@]}"
