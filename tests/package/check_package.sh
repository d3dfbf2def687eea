#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, unpacks it into a
# temporary root (dpkg-deb -x) and runs the unpacked gasflow-calc there as an
# installed program would run: from a folder it cannot write, with no Data/
# beside it. The figures must be those of the build folder, the row labels and
# the report template must come from share/gasflow, and the steel listings
# must land in the user's data folder ($XDG_DATA_HOME/gasflow, else
# ~/.local/share/gasflow) and nowhere in the installed tree.
#
# Usage: check_package.sh BUILD_DIR EXAMPLES_DIR
# As root the program runs as the user nobody (permission bits do not stop
# root); as another user the unpacked tree is made read-only instead.
set -euo pipefail
build=$1
examples=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/gasflow-package-test.XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack could not build the package"; }
deb=$(find "$work/pkg" -maxdepth 1 -name 'gasflow_*_amd64.deb' | head -n 1)
[ -n "$deb" ] || fail "no gasflow_<version>_amd64.deb in $work/pkg"
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case "$depends" in
*libc6*) ;;
*) fail "the dependencies were not computed (no libc6 in Depends)" ;;
esac

if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" ||
        fail "lintian reports errors or warnings in $(basename "$deb")"
else
    echo "lintian not installed: the package's lint is not checked"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
calc=$root/usr/bin/gasflow-calc
[ -x "$calc" ] || fail "no usr/bin/gasflow-calc in the package"
if command -v desktop-file-validate >/dev/null &&
    [ -f "$root/usr/share/applications/gasflow.desktop" ]; then
    desktop-file-validate "$root/usr/share/applications/gasflow.desktop" ||
        fail "the desktop entry is not valid"
fi
for f in usr/share/gasflow/dorvik.txt usr/share/gasflow/Report \
    usr/share/man/man1/gasflow-calc.1.gz usr/share/doc/gasflow/copyright; do
    [ -f "$root/$f" ] || fail "no $f in the package"
done
cp "$examples/reference-gost8586.kvr" "$root/usr/share/doc/gasflow/examples/" 2>/dev/null || true
example=$root/usr/share/doc/gasflow/examples/reference-gost8586.kvr
[ -f "$example" ] || fail "no example reference-gost8586.kvr in the package"

# The user's writable folders, outside the installed tree.
user=$work/user
mkdir -p "$user/xdg" "$user/home" "$user/out"
if [ "$(id -u)" = 0 ]; then
    chown -R nobody "$user"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
else
    chmod -R a-w "$root"
    as_user=()
fi
# Run from the examples folder, which the user cannot write.
run() {
    (cd "$root/usr/share/doc/gasflow/examples" &&
        env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "$@")
}
if run "${as_user[@]}" touch probe 2>/dev/null; then
    fail "the test user can write the installed tree; the fallback is not tested"
fi

# 1. XDG_DATA_HOME set: the listings go to $XDG_DATA_HOME/gasflow.
out=$(run HOME="$user/home" XDG_DATA_HOME="$user/xdg" "${as_user[@]}" \
    "$calc" --decimal-separator , reference-gost8586.kvr --report "$user/out/report.xlsx" 2>&1) ||
    { echo "$out"; fail "gasflow-calc failed on the example"; }
echo "$out" | grep -q "Расход газа, м3: 13558,511" ||
    { echo "$out"; fail "the volume is not 13558,511"; }
# A row label read from share/gasflow/dorvik.txt.
label=$(iconv -f CP1251 -t UTF-8 "$root/usr/share/gasflow/dorvik.txt" | sed -n 3p | tr -d '\r')
echo "$out" | grep -qF "$label" || { echo "$out"; fail "no row label \"$label\" in the table"; }
for name in "stal-su-ГОСТ 8.586-2003.txt" "stal-it-ГОСТ 8.586-2003.txt"; do
    [ -s "$user/xdg/gasflow/$name" ] || fail "listing $name not in \$XDG_DATA_HOME/gasflow"
done
head -c 2 "$user/out/report.xlsx" | grep -q PK || fail "no report from the installed template"
if find "$root" -name 'stal-*' | grep -q .; then
    fail "a listing was written into the installed tree"
fi
[ ! -e "$root/usr/bin/Data" ] || fail "usr/bin/Data was made"

# 2. No XDG_DATA_HOME: ~/.local/share/gasflow, made when missing.
run HOME="$user/home" "${as_user[@]}" "$calc" --format json reference-gost8586.kvr \
    >"$work/json.txt" || fail "gasflow-calc failed without XDG_DATA_HOME"
grep -q '"volume": "13558' "$work/json.txt" || fail "wrong JSON: $(cat "$work/json.txt")"
[ -s "$user/home/.local/share/gasflow/stal-su-ГОСТ 8.586-2003.txt" ] ||
    fail "listing not in ~/.local/share/gasflow"

# 3. --help names both folders.
help=$(run HOME="$user/home" "${as_user[@]}" "$calc" --help)
echo "$help" | grep -qF "$root/usr/share/gasflow/" || fail "--help does not name share/gasflow"
echo "$help" | grep -qF "$user/home/.local/share/gasflow/" ||
    fail "--help does not name the listing folder"

# 4. The Python module, where the build made one: imported from the package's
# dist-packages by Debian's interpreter, with the figures of gasflow-calc.
# (A build without the module has no dist-packages folder, where find would
# fail the script.)
module=
if [ -d "$root/usr/lib/python3/dist-packages" ]; then
    module=$(find "$root/usr/lib/python3/dist-packages" -maxdepth 1 -name 'gasflow.cpython-*.so' |
        head -n 1)
fi
if [ -n "$module" ]; then
    [ -f "$root/usr/lib/python3/dist-packages/gasflow.pyi" ] || fail "no type stubs gasflow.pyi"
    volume=$(run PYTHONPATH="$root/usr/lib/python3/dist-packages" "${as_user[@]}" \
        /usr/bin/python3 -c 'import gasflow
print(gasflow.calculate(gasflow.read_params("reference-gost8586.kvr")).volume_text)') ||
        fail "the Python module does not import or calculate"
    [ "$volume" = "13558,511" ] || fail "the Python module gives the volume $volume"
fi

echo "package test passed"
