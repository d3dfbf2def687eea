#!/usr/bin/env bash
# Counts the calls of expl, logl and log10l per calculation (gas properties by
# NX 19 and the flow by GOST 8.586) over calc_bench's 256 varied inputs: a
# small library put before libm (LD_PRELOAD) counts the calls that the
# program makes, and calc_bench --peer-inputs runs each input once.
# Usage: bench/math_calls.sh build/bin/calc_bench
set -euo pipefail
bench=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/count.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
typedef long double (*Function)(long double);
static unsigned long calls[3];
static long double Call(int which, const char* name, long double x) {
    static Function functions[3];
    if (!functions[which]) functions[which] = (Function)dlsym(RTLD_NEXT, name);
    ++calls[which];
    return functions[which](x);
}
long double expl(long double x) { return Call(0, "expl", x); }
long double logl(long double x) { return Call(1, "logl", x); }
long double log10l(long double x) { return Call(2, "log10l", x); }
__attribute__((destructor)) static void Report(void) {
    fprintf(stderr, "%lu %lu %lu\n", calls[0], calls[1], calls[2]);
}
C
gcc -O2 -shared -fPIC "$work/count.c" -o "$work/count.so" -ldl
counts=$(LD_PRELOAD="$work/count.so" "$bench" --peer-inputs="$work/inputs.csv" 2>&1 >/dev/null)
inputs=$(wc -l <"$work/inputs.csv")
read -r e l g <<<"$counts"
awk -v e="$e" -v l="$l" -v g="$g" -v n="$inputs" 'BEGIN {
    printf "per calculation over %d inputs: expl %.1f, logl %.1f, log10l %.1f\n", n, e / n, l / n, g / n
}'
