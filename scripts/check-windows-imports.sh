#!/usr/bin/env bash
# Fails when a Windows program imports a DLL that a stock Windows lacks: the
# import table of every program given (x86_64-w64-mingw32-objdump -p) may
# name only the system's own DLLs.
#   scripts/check-windows-imports.sh PROGRAM.exe...
set -euo pipefail
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
# The DLLs of Windows itself that these programs may use.
system='^(kernel32|user32|advapi32|bcrypt|crypt32|shell32|shlwapi|ole32|oleaut32|ws2_32|ntdll|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
status=0
for program in "$@"; do
    dlls=$("$objdump" -p "$program" | awk '/DLL Name:/ { print $3 }')
    [ -n "$dlls" ] || { echo "FAIL: $program: no import table read" >&2; status=1; continue; }
    foreign=$(printf '%s\n' "$dlls" | tr 'A-Z' 'a-z' | grep -Ev "$system" || true)
    if [ -n "$foreign" ]; then
        echo "FAIL: $program imports DLLs a stock Windows lacks:" $foreign >&2
        status=1
    else
        echo "$(basename "$program"): imports only system DLLs (" $dlls ")"
    fi
done
exit $status
