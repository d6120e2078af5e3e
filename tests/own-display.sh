#!/usr/bin/env bash
# Runs a test program on a virtual display of its own when the tests are given a display to open
# windows on. Test programs that run side by side on one display take the keyboard focus and the
# pointer's crossings from each other's windows: a window that loses the focus ends its text edits,
# closes its menus and drops the drag its test is making. Without DISPLAY (or without Xvfb) the
# program runs as it is, and its window tests skip themselves.
#   usage: tests/own-display.sh PROGRAM [ARGUMENTS...]
set -u
if [ -z "${DISPLAY:-}" ] || ! command -v Xvfb > /dev/null; then
    exec "$@"
fi

work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null; [ -n "$xvfb" ] && wait "$xvfb" 2> /dev/null; rm -rf "$work"' EXIT

# Test displays start from 90: a headless JUCE process elsewhere on the machine without DISPLAY
# connects to :0, and would die when a test's server on :0 exits. Xvfb writes the number to fd 3
# once it listens, or exits when another server holds it; then the next number is tried, so
# tests starting at the same moment do not race for one display.
start=$((90 + RANDOM % 100))
for offset in $(seq 0 199); do
    number=$((90 + (start - 90 + offset) % 200))
    : > "$work/display"
    Xvfb ":$number" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 300); do # up to 30 s on a loaded machine
        grep -q '[0-9]' "$work/display" 2> /dev/null && break
        kill -0 "$xvfb" 2> /dev/null || break
        sleep 0.1
    done
    grep -q '[0-9]' "$work/display" 2> /dev/null && break
    wait "$xvfb" 2> /dev/null
    xvfb=
done
if [ -z "$xvfb" ]; then
    echo "own-display.sh: no virtual display could be started: $(cat "$work/xvfb.log")" >&2
    exit 1
fi

DISPLAY=":$(head -n 1 "$work/display")" XAUTHORITY=/dev/null "$@"
