#!/usr/bin/env bash
# The calculation takes its exponentials, logarithms and trigonometric
# functions from src/xmath only (correctly rounded, the same bits on every
# processor): no source under src/ but src/xmath calls the C library's
# transcendental functions. Prints each offending line and fails.
#
#   check_no_libm_calls.sh SOURCE_DIR
set -euo pipefail
src=${1:?source folder}/src
functions='exp|exp2|expm1|log|log2|log10|log1p|pow|cbrt|cos|sin|tan|acos|asin|atan|atan2|cosh|sinh|tanh|hypot'
pattern="(^|[^.>:[:alnum:]_]|std::)(${functions})[lf]?[[:space:]]*\\("
hits=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" "$src" |
    grep -v "^$src/xmath/" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true)
if [ -n "$hits" ]; then
    echo "Direct calls of the C library's transcendental functions (use xmath::Exp, Ln, Lg, Cos, Acos):"
    echo "$hits"
    exit 1
fi
echo "No direct calls outside src/xmath."
