#!/usr/bin/env bash
# The desktop program driven on a real X server (Xvfb) with real X key and
# mouse events (xdotool), as a Russian-speaking user drives it: open the
# calculation window from the launcher, type the reference inputs (one of them
# with a decimal point), save them through the file dialog, press
# "РАСЧЁТ РАСХОДА" and copy the volume out of its field through the X
# clipboard. Then type a new temperature without Enter and press the button
# again: the volume must be computed from the temperature on show. Last, with
# Δp 0,025 and a period of 744 h saved into the file, press Enter through
# every field and F9: the volume must be the one gasflow-calc computes from
# the saved file, and the fields must show the numbers stored.
# Usage: xvfb_run_test.sh PATH_TO_gasflow (gasflow-calc beside it)
# Exit status 77 (skipped) when Xvfb, xdotool or xclip is missing.
set -euo pipefail

program=$1
calculator=$(dirname "$program")/gasflow-calc
[ -x "$calculator" ] || {
    echo "FAIL: no gasflow-calc beside $program"
    exit 1
}
for tool in Xvfb xdotool xclip; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# A free display: Xvfb writes the number it took.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# The program in a folder of its own, with the folder "Save" that its file
# dialogs start in, in a Russian locale (decimal comma), on the X server
# whatever platform the other window tests ask for, with settings of its own
# (no remembered window geometry or recent files).
mkdir -p "$work/run/Save" "$work/config"
(cd "$work/run" && XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb LANG=ru_RU.UTF-8 LC_ALL= \
    LANGUAGE= exec "$program") \
    >"$work/app.log" 2>&1 &
app_pid=$!

# The visible window of `width` pixels, waited for.
window_of_width() {
    local width=$1 w
    for _ in $(seq 100); do
        for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
            if xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: ${width}x"; then
                echo "$w"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

launcher=$(window_of_width 249) || fail "no launcher window: $(cat "$work/app.log")"
# "Расчёт расхода газа" on the launcher.
xdotool mousemove --window "$launcher" 115 20 click 1
form=$(window_of_width 785) || fail "no calculation window"
height=$(xdotool getwindowgeometry "$form" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
# The client area below the menu bar is 523 pixels high and a row of 29 for
# the hourly flow.
menu=$((height - 523 - 29))

# Types `text` over the focused edit's text and presses Enter, which moves the
# focus along the window's chain.
enter() {
    xdotool key ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key Return
}

# The inputs, from the diameter of the orifice down the chain; lists take
# Enter as they are, except the steels, typed as "20".
xdotool mousemove --window "$form" 300 $((menu + 13)) click 1
sleep 0.2
enter 100
enter 0.05 # a point typed in a comma locale reads 0,05
enter 1
xdotool key Return # tapping: corner
enter 20           # plate steel
enter 200
enter 0,1
enter 20 # pipe steel
enter 0,68
enter 0
enter 0
xdotool key Return # method: NX 19 mod.
enter 0,2
enter 9
enter 760
enter 10
enter 1

# "&ФАЙЛ", then its third item "&СОХРАНИТЬ" (after "&НОВЫЙ" and
# "&ОТКРЫТЬ"): with no file yet it asks for a name, as Save as does.
xdotool mousemove --window "$form" 28 $((menu / 2)) click 1
sleep 0.3
xdotool key Down Down Down Return
dialog=
for _ in $(seq 50); do
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        [ "$w" != "$launcher" ] && [ "$w" != "$form" ] && dialog=$w
    done
    [ -n "$dialog" ] && break
    sleep 0.1
done
[ -n "$dialog" ] || fail "no save dialog"
# Qt's own texts speak the user's language: the dialog is "Сохранить как".
title=$(xdotool getwindowname "$dialog")
case "$title" in
Сохранить*) ;;
*) fail "save dialog titled \"$title\", not in Russian" ;;
esac
sleep 0.3
xdotool type --delay 20 ref
xdotool key Return
for _ in $(seq 50); do
    [ -f "$work/run/Save/ref.kvr" ] && break
    sleep 0.1
done
[ "$(stat -c %s "$work/run/Save/ref.kvr" 2>/dev/null)" = 800 ] || fail "no parameter file saved"

# The text of the volume field, copied as a user copies it.
volume() {
    : | xclip -selection clipboard
    xdotool mousemove --window "$form" 262 $((menu + 454)) click 1
    xdotool key ctrl+a ctrl+c
    for _ in $(seq 30); do
        local text
        text=$(xclip -o -selection clipboard 2>/dev/null || true)
        if [ -n "$text" ]; then
            echo "$text"
            return 0
        fi
        sleep 0.1
    done
    echo ""
}

calculate() {
    # "РАСЧЁТ РАСХОДА", in the bottom panel under the hourly-flow row.
    xdotool mousemove --window "$form" 80 $((menu + 484 + 29)) click 1
    sleep 0.5
}

calculate
# The reference volume by GOST 8.586 (the window's designed standard).
reference=$(volume)
[ "$reference" = "13558,511" ] || fail "volume \"$reference\", expected \"13558,511\""

# 11 °C typed without Enter: the button stores it before it computes.
xdotool mousemove --window "$form" 211 $((menu + 396)) click 1
xdotool key ctrl+a
xdotool type --delay 20 11
calculate
warmer=$(volume)
case "$warmer" in
"" | "13558,511" | 0) fail "volume \"$warmer\" after the temperature changed" ;;
*[!0-9,]*) fail "volume \"$warmer\" is no number" ;;
esac
# The text of the edit at (x, y) of the window, copied as a user copies it.
field_text() {
    : | xclip -selection clipboard
    xdotool mousemove --window "$form" "$1" $((menu + $2)) click 1
    xdotool key ctrl+a ctrl+c
    for _ in $(seq 30); do
        local text
        text=$(xclip -o -selection clipboard 2>/dev/null || true)
        if [ -n "$text" ]; then
            echo "$text"
            return 0
        fi
        sleep 0.1
    done
    echo ""
}

# Δp 0,025 kgf/cm² and 744 h, each with Enter, then "СОХРАНИТЬ" (Ctrl+S)
# into Save/ref.kvr.
xdotool mousemove --window "$form" 211 $((menu + 321)) click 1
enter 0,025
xdotool mousemove --window "$form" 211 $((menu + 421)) click 1
enter 744
before=$(stat -c %Y.%s "$work/run/Save/ref.kvr")
sleep 1.1
xdotool key ctrl+s
for _ in $(seq 50); do
    [ "$(stat -c %Y.%s "$work/run/Save/ref.kvr")" != "$before" ] && break
    sleep 0.1
done
[ "$(stat -c %Y.%s "$work/run/Save/ref.kvr")" != "$before" ] || fail "Ctrl+S saved nothing"

# The file opened again (Ctrl+O, its dialog starts in Save/): the fields
# show the values the file holds.
# The visible window that is neither the launcher nor the calculation window.
other_window() {
    local w found=
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        [ "$w" != "$launcher" ] && [ "$w" != "$form" ] && found=$w
    done
    echo "$found"
}
xdotool key ctrl+o
opened=
for _ in $(seq 50); do
    opened=$(other_window)
    [ -n "$opened" ] && break
    sleep 0.1
done
[ -n "$opened" ] || fail "no open dialog"
sleep 0.3
xdotool type --delay 20 ref.kvr
xdotool key Return
for _ in $(seq 50); do
    [ -z "$(other_window)" ] && break
    sleep 0.1
done
[ -z "$(other_window)" ] || fail "the open dialog did not close"
sleep 0.3

# Enter through every field of the chain from the diameter of the orifice
# (13 edits and 4 lists), then F9.
xdotool mousemove --window "$form" 300 $((menu + 13)) click 1
for _ in $(seq 17); do
    xdotool key Return
    sleep 0.05
done
xdotool key F9
sleep 0.5
shown_dp=$(field_text 211 321)
shown_period=$(field_text 211 421)
[ "$shown_dp" = "0,025" ] || fail "Δp field shows \"$shown_dp\", not 0,025"
[ "$shown_period" = "744" ] || fail "period field shows \"$shown_period\", not 744"
confirmed=$(volume)
expected=$("$calculator" --format json --decimal-separator , "$work/run/Save/ref.kvr" |
    sed -n 's/.*"volume": "\([^"]*\)".*/\1/p')
[ -n "$expected" ] || fail "gasflow-calc gave no volume for the saved file"
[ "$confirmed" = "$expected" ] ||
    fail "volume \"$confirmed\" after Enter through every field, gasflow-calc \"$expected\""
echo "PASS: 13558,511 at 10 °C, $warmer at 11 °C, $confirmed as gasflow-calc after Enter through every field"
