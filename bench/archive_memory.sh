#!/usr/bin/env bash
# Peak resident memory of an archive's recalculation over a million records
# (the example archive repeated, each repetition 744 hours later): the
# archive window, headless, run to its end and saving its CSV; then
# gasflow-calc archive on the same file, writing its CSV.
# Usage: bench/archive_memory.sh build/bin [records]
set -euo pipefail
bin=$(realpath "$1")
records=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(cd "$(dirname "$0")/.." && pwd)
/usr/bin/python3 -c "import sys; sys.path.insert(0, \"$here/bench\"); import bench_machine; bench_machine.print_machine()"
echo "archive window, $records records:"
QT_QPA_PLATFORM=offscreen "$bin/archive_window_memory" "$records" "$work/archive.csv" \
    "$work/window.csv" 2>/dev/null
echo "gasflow-calc archive, $records records:"
/usr/bin/python3 - "$bin/gasflow-calc" archive "$here/examples/reference-gost8586.kvr" \
    "$work/archive.csv" --out "$work/cli.csv" --quiet <<'PY'
import resource, subprocess, sys, time
start = time.monotonic()
status = subprocess.run(sys.argv[1:], stderr=subprocess.DEVNULL).returncode
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print(f"peak resident memory {peak:.1f} MB, {time.monotonic() - start:.1f} s, exit status {status}")
PY
