#!/usr/bin/env bash
# Start-up of gasflow-calc as a whole process against /bin/true: a plain
# calculation of one parameter file, and --help. Uses hyperfine (Debian
# package hyperfine); pin it with taskset for steady figures. Three rounds,
# each timing /bin/true and both commands in turn, so that a burst of load on
# a shared machine weighs on one round rather than on one command; the ratios
# are taken within each round and their median is printed.
# Usage: [taskset -c N] bench/startup.sh build/bin/gasflow-calc [runs] [rounds]
set -euo pipefail
calc=$(realpath "$1")
runs=${2:-300}
rounds=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(cd "$(dirname "$0")/.." && pwd)
cp "$here/examples/reference-gost8586.kvr" "$work/"
cp -r "$(dirname "$calc")/Data" "$work/Data"
python3 "$here/bench/bench_machine.py"
echo "rounds: $rounds, each of $runs runs per command after 30 to warm up"
cd "$work"
for round in $(seq "$rounds"); do
    hyperfine -N -w 30 -r "$runs" --export-json "$work/times-$round.json" \
        /bin/true \
        "$calc --data-dir $work/Data reference-gost8586.kvr" \
        "$calc --help" >/dev/null 2>&1
done
python3 - "$work" "$rounds" <<'PY'
import json, statistics, sys
folder, rounds = sys.argv[1], int(sys.argv[2])
names = ["/bin/true", "one parameter file", "--help"]
ratios = {name: [] for name in names}
for r in range(1, rounds + 1):
    results = json.load(open(f"{folder}/times-{r}.json"))["results"]
    base = results[0]
    line = []
    for name, res in zip(names, results):
        ratios[name].append((res["median"] / base["median"], res["min"] / base["min"]))
        line.append(f"{name} {res['median'] * 1e3:.3f} ms (min {res['min'] * 1e3:.3f})")
    print(f"round {r}: " + "; ".join(line))
for name in names[1:]:
    med = statistics.median(m for m, _ in ratios[name])
    low = statistics.median(m for _, m in ratios[name])
    print(f"{name}: median/true {med:.2f} (rounds {', '.join(f'{m:.2f}' for m, _ in ratios[name])}), "
          f"min/true {low:.2f}")
PY
