#!/usr/bin/env bash
# Prints the deb-src entry (deb822) that mirrors the machine's own deb entry
# of its Debian release: the same URIs, the release's suite, the same
# components and the same signing key. The address thus comes from the
# machine's sources (a local mirror included), never from this script.
# Prints nothing and succeeds when a deb-src entry exists already; fails with
# a message when no deb entry of the release is found.
#
#   scripts/deb-src-entry.sh [APT_DIR [CODENAME]]
#
# APT_DIR defaults to /etc/apt, CODENAME to VERSION_CODENAME of
# /etc/os-release. Both deb822 files (sources.list.d/*.sources) and one-line
# files (sources.list, sources.list.d/*.list) are read.
set -euo pipefail
apt_dir=${1:-/etc/apt}
codename=${2:-}
if [ -z "$codename" ]; then
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
fi
[ -n "$codename" ] || { echo "deb-src-entry: the release's code name is not known" >&2; exit 1; }

shopt -s nullglob
deb822=("$apt_dir"/sources.list.d/*.sources)
oneline=()
[ -f "$apt_dir/sources.list" ] && oneline+=("$apt_dir/sources.list")
oneline+=("$apt_dir"/sources.list.d/*.list)

# Each entry as one line: TYPES|URIS|SUITES|COMPONENTS|SIGNED-BY (fields
# separated by spaces inside). Disabled stanzas (Enabled: no) and comments
# are left out; a Signed-By holding a whole key (continuation lines) keeps
# only a path form, as one line cannot carry the key.
entries() {
    if [ ${#deb822[@]} -gt 0 ]; then
        awk '
            function flush() {
                if (types != "" && tolower(enabled) != "no")
                    print types "|" uris "|" suites "|" comps "|" signed
                types = uris = suites = comps = signed = ""; enabled = "yes"; field = ""
            }
            BEGIN { enabled = "yes" }
            FNR == 1 { flush() }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^[ \t]/ { if (field == "signed-by") signed = ""; next }
            {
                colon = index($0, ":")
                field = tolower(substr($0, 1, colon - 1))
                value = substr($0, colon + 1)
                gsub(/^[ \t]+|[ \t]+$/, "", value)
                if (field == "types") types = value
                else if (field == "uris") uris = value
                else if (field == "suites") suites = value
                else if (field == "components") comps = value
                else if (field == "signed-by") signed = value
                else if (field == "enabled") enabled = value
            }
            END { flush() }
        ' "${deb822[@]}"
    fi
    if [ ${#oneline[@]} -gt 0 ]; then
        awk '
            /^[ \t]*(#|$)/ { next }
            $1 == "deb" || $1 == "deb-src" {
                type = $1; signed = ""; i = 2
                if ($2 ~ /^\[/) {
                    options = ""
                    for (; i <= NF; i++) {
                        options = options " " $i
                        if ($i ~ /\]$/) { i++; break }
                    }
                    gsub(/[\[\]]/, "", options)
                    n = split(options, parts, " ")
                    for (j = 1; j <= n; j++)
                        if (parts[j] ~ /^signed-by=/) { signed = substr(parts[j], 11) }
                }
                uri = $i; suite = $(i + 1); comps = ""
                for (k = i + 2; k <= NF; k++) comps = comps (comps == "" ? "" : " ") $k
                print type "|" uri "|" suite "|" comps "|" signed
            }
        ' "${oneline[@]}"
    fi
}

all=$(entries)
# A deb-src entry of any kind: nothing to add.
if printf '%s\n' "$all" | awk -F'|' '{ n = split($1, t, " "); for (i = 1; i <= n; i++) if (t[i] == "deb-src") found = 1 } END { exit !found }'; then
    exit 0
fi
# The first deb entry that carries the release's own suite.
entry=$(printf '%s\n' "$all" | awk -F'|' -v suite="$codename" '
    {
        n = split($1, t, " "); deb = 0
        for (i = 1; i <= n; i++) if (t[i] == "deb") deb = 1
        m = split($3, s, " "); has = 0
        for (i = 1; i <= m; i++) if (s[i] == suite) has = 1
        if (deb && has) { print; exit }
    }')
if [ -z "$entry" ]; then
    echo "deb-src-entry: no deb entry for the suite $codename in $apt_dir; add a deb-src entry for Debian's sources yourself" >&2
    exit 1
fi
IFS='|' read -r _ uris _ components signed <<<"$entry"
echo "Types: deb-src"
echo "URIs: $uris"
echo "Suites: $codename"
echo "Components: $components"
if [ -n "$signed" ]; then
    echo "Signed-By: $signed"
fi
