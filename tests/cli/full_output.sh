#!/bin/bash
# gasflow-calc writing to a full disk (/dev/full) or into a pipe whose reader
# has gone: exit status 2 and a message naming the output and the reason,
# never a success with a cut output.
#   full_output.sh GASFLOW_CALC SOURCE_DIR
set -u
calc=$1
examples=$2/examples
p=$examples/reference-gost8586.kvr
a=$examples/archive-2025-01.csv
fail=0
check() { # name status stderr-file
    if [ "$2" != 2 ] || ! grep -q "вывод не записан" "$3"; then
        echo "FAIL: $1: status $2, stderr: $(cat "$3")" >&2
        fail=1
    fi
}
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for args in "$p" "--format json $p $p" "archive $p $a --quiet" "archive $p $a --quiet --format json"; do
    # shellcheck disable=SC2086
    "$calc" $args >/dev/full 2>"$err"
    check "/dev/full: $args" $? "$err"
    grep -q "No space left on device" "$err" || { echo "FAIL: no reason: $(cat "$err")" >&2; fail=1; }
    # A reader that takes one byte and goes away; only an output longer
    # than the pipe's buffer (the archive's) is sure to meet the closed end.
    case "$args" in
    archive*)
        # shellcheck disable=SC2086
        "$calc" $args 2>"$err" | head -c 1 >/dev/null
        check "closed pipe: $args" "${PIPESTATUS[0]}" "$err"
        ;;
    esac
done
exit $fail
