#!/usr/bin/env bash
# scripts/deb-src-entry.sh on sample apt folders: the deb-src entry takes the
# URIs, the release's suite, the components and the key of the machine's own
# deb entry, in deb822 and one-line form; nothing when one exists; a failure
# naming the suite when there is no entry to follow.
#   check_deb_src_entry.sh SOURCE_DIR
set -uo pipefail
script=$1/scripts/deb-src-entry.sh
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail=0

# case NAME EXPECTED-STATUS EXPECTED-OUTPUT: runs the script on $root/NAME.
case_of() {
    local name=$1 status=$2 expected=$3 output got=0
    output=$(bash "$script" "$root/$name" bookworm 2>"$root/$name.err") || got=$?
    if [ "$got" != "$status" ] || [ "$output" != "$expected" ]; then
        echo "FAIL: $name: status $got (expected $status)" >&2
        diff <(printf '%s\n' "$expected") <(printf '%s\n' "$output") >&2
        cat "$root/$name.err" >&2
        fail=1
    fi
}
folder() { mkdir -p "$root/$1/sources.list.d"; }

# A fresh Debian 12: deb822 with the main suite and updates in one stanza,
# security in another.
folder deb822
cat >"$root/deb822/sources.list.d/debian.sources" <<'SOURCES'
Types: deb
# a comment inside the stanza
URIs: http://mirror.example.org/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.example.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
case_of deb822 0 "Types: deb-src
URIs: http://mirror.example.org/debian
Suites: bookworm
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"

# Another vendor's source first, a disabled stanza, then the release's.
folder others
cat >"$root/others/sources.list.d/a-vendor.sources" <<'SOURCES'
Types: deb
URIs: https://vendor.example.net/apt
Suites: nodistro
Components: main
Signed-By: /usr/share/keyrings/vendor.gpg
SOURCES
cat >"$root/others/sources.list.d/b-debian.sources" <<'SOURCES'
Enabled: no
Types: deb
URIs: http://old.example.org/debian
Suites: bookworm
Components: main

Types: deb
URIs: http://local.example.org/debian
Suites: bookworm
Components: main
SOURCES
case_of others 0 "Types: deb-src
URIs: http://local.example.org/debian
Suites: bookworm
Components: main"

# One-line form with options, in sources.list.
folder oneline
cat >"$root/oneline/sources.list" <<'SOURCES'
# deb cdrom:[Debian GNU/Linux 12]/ bookworm main
deb [arch=amd64 signed-by=/etc/apt/keyrings/local.gpg] http://local.example.org/debian bookworm main non-free-firmware
deb http://local.example.org/debian-security bookworm-security main
SOURCES
case_of oneline 0 "Types: deb-src
URIs: http://local.example.org/debian
Suites: bookworm
Components: main non-free-firmware
Signed-By: /etc/apt/keyrings/local.gpg"

# A deb-src entry already (either form): nothing to add.
folder present
cp "$root/deb822/sources.list.d/debian.sources" "$root/present/sources.list.d/"
echo "deb-src http://local.example.org/debian bookworm main" >"$root/present/sources.list"
case_of present 0 ""
folder present822
cp "$root/deb822/sources.list.d/debian.sources" "$root/present822/sources.list.d/"
printf 'Types: deb deb-src\nURIs: http://x.example.org/debian\nSuites: bookworm\nComponents: main\n' \
    >"$root/present822/sources.list.d/both.sources"
case_of present822 0 ""

# Nothing of the release: a failure that names the suite.
folder none
cp "$root/others/sources.list.d/a-vendor.sources" "$root/none/sources.list.d/"
case_of none 1 ""
grep -q "bookworm" "$root/none.err" || { echo "FAIL: the message names no suite" >&2; fail=1; }

exit $fail
