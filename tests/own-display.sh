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
# The screen xvfb-run gives by default, on a display number Xvfb picks itself (no race with
# others starting at the same moment).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null; rm -rf "$work"' EXIT

for _ in $(seq 300); do # up to 30 s on a loaded machine
    grep -q '[0-9]' "$work/display" 2> /dev/null && break
    kill -0 "$xvfb" 2> /dev/null || break
    sleep 0.1
done
if ! grep -q '[0-9]' "$work/display" 2> /dev/null; then
    echo "own-display.sh: the virtual display did not start: $(cat "$work/xvfb.log")" >&2
    exit 1
fi

DISPLAY=":$(head -n 1 "$work/display")" XAUTHORITY=/dev/null "$@"
