#!/usr/bin/env bash
# Cross-builds the calculation core and gasflow-calc for 64-bit Windows with
# Debian's mingw-w64 and runs the core's tests and the command line's process
# tests under wine64. Needs the packages of scripts/install-deps.sh and
# Debian's source packages of libzip and pugixml (deb-src, which
# install-deps.sh adds); GoogleTest is built from /usr/src/googletest.
#
#   scripts/build-windows.sh [BUILD_DIR]      (default: build-windows)
#
# The libraries are built once into BUILD_DIR/deps and kept for later runs;
# gasflow is built in BUILD_DIR/gasflow, its programs in BUILD_DIR/gasflow/bin
# (gasflow-calc.exe, statically linked, with Data\ beside it).
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=${1:-build-windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)
deps=$build/deps
prefix=$deps/prefix
toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake
jobs=2

# Wine keeps its own Windows folder; one per build, made quietly, with no
# dialogs (no Mono or Gecko installers).
export WINEPREFIX=$build/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64

cross_cmake() {
    local src=$1 dir=$2
    shift 2
    cmake -S "$src" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$dir.log" 2>&1 ||
        { cat "$dir.log"; return 1; }
    cmake --build "$dir" -j"$jobs" >>"$dir.log" 2>&1 || { tail -50 "$dir.log"; return 1; }
    cmake --install "$dir" >>"$dir.log" 2>&1
}

if [ ! -f "$deps/done" ]; then
    rm -rf "$deps"
    mkdir -p "$deps/src"
    (cd "$deps/src" && apt-get source -qq libzip pugixml >/dev/null 2>&1) ||
        { echo "apt-get source libzip pugixml failed: is deb-src in the apt sources?" >&2; exit 1; }
    echo "-- GoogleTest, pugixml and libzip for Windows"
    cross_cmake /usr/src/googletest "$deps/googletest" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
    cross_cmake "$(ls -d "$deps"/src/pugixml-*/ | head -n 1)" "$deps/pugixml" \
        -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
    cross_cmake "$(ls -d "$deps"/src/libzip-*/ | head -n 1)" "$deps/libzip" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
        -DBUILD_DOC=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
        -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
        -DENABLE_WINDOWS_CRYPTO=ON
    touch "$deps/done"
fi

# CLI11 is header-only: its headers go into the Windows prefix as they are
# (the Linux /usr/include must not reach the cross compiler).
mkdir -p "$prefix/include"
rm -rf "$prefix/include/CLI"
cp -r /usr/include/CLI "$prefix/include/CLI"

# A wineserver that stays up between the tests: without it every test process
# starts wine anew.
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p
"$wine" wineboot --init >/dev/null 2>&1 || true
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT

echo "-- gasflow for Windows"
cmake -S "$source_dir" -B "$build/gasflow" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
    -DGASFLOW_BUILD_GUI=OFF -DGASFLOW_BUILD_BENCH=OFF \
    -DZLIB_LIBRARY_RELEASE="$(x86_64-w64-mingw32-g++-posix -print-file-name=libz.a)"
cmake --build "$build/gasflow" -j"$jobs"
# A stock Windows has only its own DLLs: every program imports nothing else
# (zlib, its static archive named above, the C++ runtime and the threads
# library are linked in).
bash "$source_dir/scripts/check-windows-imports.sh" "$build"/gasflow/bin/*.exe
# Every check runs, differential_tests too: its 100000 inputs give the same
# result bits, pass counts and faults as on Linux. The texts of the examples
# are compared with the Linux build's below.
ctest --test-dir "$build/gasflow" --output-on-failure -j"$jobs"

# An installed layout (bin\gasflow-calc.exe, share\gasflow\ beside bin\, no
# Data\ beside the program): the data come from share\gasflow and the
# listings go to %LOCALAPPDATA%\gasflow.
installed=$build/installed
rm -rf "$installed"
mkdir -p "$installed/bin" "$installed/share/gasflow" "$installed/work Рабочая папка"
cp "$build/gasflow/bin/gasflow-calc.exe" "$build/gasflow/bin/gasflow-report.exe" "$installed/bin/"
cp data/dorvik.txt data/Report "$installed/share/gasflow/"
cp examples/reference-gost8586.kvr "$installed/work Рабочая папка/Замер 1.kvr"
local_app_data=$("$wine" cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
listings=$("$wine" winepath -u "$local_app_data" 2>/dev/null)/gasflow
case "$listings" in
"$WINEPREFIX"/*) rm -rf "$listings" ;;
*) echo "FAIL: %LOCALAPPDATA% ($local_app_data) is not in the wine prefix" >&2; exit 1 ;;
esac
(cd "$installed/work Рабочая папка" &&
    "$wine" ../bin/gasflow-calc.exe --decimal-separator , --report "Отчёт 1.xlsx" "Замер 1.kvr" |
    tr -d '\r' >../installed.txt)
grep -q "Расход газа, м3: 13558,511" "$installed/installed.txt" ||
    { cat "$installed/installed.txt"; echo "FAIL: the installed layout's volume" >&2; exit 1; }
label=$(iconv -f CP1251 -t UTF-8 data/dorvik.txt | sed -n 3p | tr -d '\r')
grep -qF "$label" "$installed/installed.txt" ||
    { echo "FAIL: no row label from share\\gasflow in the installed layout's table" >&2; exit 1; }
[ -s "$listings/stal-su-ГОСТ 8.586-2003.txt" ] ||
    { echo "FAIL: no listing in $listings" >&2; exit 1; }
[ -s "$installed/work Рабочая папка/Отчёт 1.xlsx" ] ||
    { echo "FAIL: no report from the installed layout" >&2; exit 1; }
echo "gasflow-calc installed on Windows: data from share\\gasflow, listings in $local_app_data\\gasflow"

# The same figures as on Linux: the Windows program's output on every example
# must equal, byte for byte (line ends aside), that of the Linux build of
# scripts/test.sh, or, when there is none, of one made here.
native=$source_dir/build/bin/gasflow-calc
if [ ! -x "$native" ]; then
    echo "-- gasflow-calc for Linux, to compare with"
    cmake -S "$source_dir" -B "$build/linux" -DCMAKE_BUILD_TYPE=Release \
        -DGASFLOW_BUILD_GUI=OFF -DGASFLOW_BUILD_BENCH=OFF >"$build/linux.log" 2>&1 &&
        cmake --build "$build/linux" --target gasflow-calc -j"$jobs" >>"$build/linux.log" 2>&1 ||
        { tail -50 "$build/linux.log"; echo "FAIL: no Linux build to compare with" >&2; exit 1; }
    native=$build/linux/bin/gasflow-calc
fi
if [ -x "$native" ]; then
    for format in json text; do
        args=(--format "$format" --decimal-separator , examples/*.kvr)
        status_linux=0
        status_windows=0
        "$native" "${args[@]}" >"$build/linux.$format" 2>&1 || status_linux=$?
        "$wine" "$build/gasflow/bin/gasflow-calc.exe" "${args[@]}" 2>&1 |
            tr -d '\r' >"$build/windows.$format" || status_windows=$?
        if [ "$status_linux" != "$status_windows" ] ||
            ! diff -u "$build/linux.$format" "$build/windows.$format"; then
            echo "FAIL: gasflow-calc --format $format differs between Linux and Windows" >&2
            exit 1
        fi
    done
    echo "gasflow-calc on Windows: the same output as on Linux for every example"
else
    echo "no Linux build in build/: the outputs of both platforms are not compared"
fi
