#!/usr/bin/env bash
# Start-up of gasflow-calc as a whole process against /bin/true: a plain
# calculation of one parameter file, and --help. Uses hyperfine (Debian
# package hyperfine); pin it with taskset for steady figures.
# Usage: [taskset -c N] bench/startup.sh build/bin/gasflow-calc [runs]
set -euo pipefail
calc=$(realpath "$1")
runs=${2:-500}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(cd "$(dirname "$0")/.." && pwd)
cp "$here/examples/reference-gost8586.kvr" "$work/"
cp -r "$(dirname "$calc")/Data" "$work/Data"
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "processors allowed: $(taskset -pc $$ | sed 's/.*: //') of $(nproc --all)"
echo "runs: $runs each, after 30 to warm up"
cd "$work"
hyperfine -N -w 30 -r "$runs" --export-json "$work/times.json" \
    /bin/true \
    "$calc --data-dir $work/Data reference-gost8586.kvr" \
    "$calc --help" >/dev/null
python3 - "$work/times.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
base = results[0]
for r in results:
    print(f"{r['command']}: median {r['median'] * 1e3:.3f} ms, "
          f"min-max {r['min'] * 1e3:.3f}-{r['max'] * 1e3:.3f} ms, "
          f"median/true {r['median'] / base['median']:.2f}, min/true {r['min'] / base['min']:.2f}")
PY
