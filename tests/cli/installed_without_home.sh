#!/bin/sh
# An installed layout (bin/gasflow-calc, share/gasflow) run without HOME and
# with relative HOME or XDG_DATA_HOME: the listings go to the home folder of
# the password file, never under the current folder, and the calculation
# succeeds.
#   installed_without_home.sh GASFLOW_CALC SOURCE_DIR
set -eu
calc=$1
source=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/bin" "$root/share/gasflow" "$root/work"
cp "$calc" "$root/bin/gasflow-calc"
cp "$source/data/dorvik.txt" "$source/data/Report" "$root/share/gasflow/"
home=$(awk -F: -v uid="$(id -u)" '$3 == uid { print $6; exit }' /etc/passwd)
expected="$home/.local/share/gasflow/"
cd "$root/work"
for environment in "-u HOME -u XDG_DATA_HOME" "-u XDG_DATA_HOME HOME=relative" \
    "-u HOME XDG_DATA_HOME=data"; do
    # shellcheck disable=SC2086
    folders=$(env $environment "$root/bin/gasflow-calc" --help | tail -n 1)
    case "$folders" in
    *"$expected") ;;
    *) echo "FAIL ($environment): listings in '$folders', not in $expected" >&2; exit 1 ;;
    esac
done
env -u HOME -u XDG_DATA_HOME "$root/bin/gasflow-calc" --decimal-separator , \
    "$source/examples/reference-gost8586.kvr" >out.txt ||
    { cat out.txt; echo "FAIL: the calculation without HOME" >&2; exit 1; }
grep -q "Расход газа, м3: 13558,511" out.txt || { echo "FAIL: no volume" >&2; exit 1; }
[ -z "$(ls -A "$root/work" | grep -v '^out.txt$')" ] ||
    { ls -A "$root/work"; echo "FAIL: files under the current folder" >&2; exit 1; }
echo "installed layout without HOME: listings in $expected"
