#!/usr/bin/env bash
# A real host plays a routed kick: Ardour 7's headless Lua tool plays "Kelvo Lab Multi" (VST3 and
# LV2) with the factory program "Chrome Roller", its kick track routed to "Out 2" in its state, the
# plug-in's track outputs 1/2 (Main) and 3/4 (Out 2) each recorded by an audio track of its own,
# and routed_kick.py checks the recordings: the kick on the Kick track and not on Main, the rest
# on Main.
#   usage: tests/ardour/routed-kick.sh VST3_BUNDLE LV2_BUNDLE KELVO_RENDER
set -uo pipefail
vst3=${1:?usage: $0 VST3_BUNDLE LV2_BUNDLE KELVO_RENDER}
lv2=${2:?usage: $0 VST3_BUNDLE LV2_BUNDLE KELVO_RENDER}
render=${3:?usage: $0 VST3_BUNDLE LV2_BUNDLE KELVO_RENDER}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/home.sh"
kelvo_ardour_home "$vst3" "$lv2"

export KELVO_SESSION="$work/session" KELVO_PRESET="Kick on Out 2" KELVO_SECONDS=3
"$render" --program "Chrome Roller" --out "$work/program.kelvo" > "$work/render.log" 2>&1 \
    || { cat "$work/render.log"; echo "FAIL: kelvo-render did not save the program"; exit 1; }
python3 "$here/routed_state.py" lv2-preset "$work/program.kelvo" 0 1 "$HOME" "$KELVO_PRESET" || exit 1

# Ardour's tool can crash in its own code at close: the files it wrote before count.
session_file() { ls "$KELVO_SESSION"/routed.ardour 2> /dev/null; }
for attempt in 1 2 3; do
    rm -rf "$KELVO_SESSION"
    timeout 120 "$lua" "$here/routed-kick-setup.lua" > "$work/setup.log" 2>&1 < /dev/null
    grep -q '^KELVO setup done' "$work/setup.log" && [ -n "$(session_file)" ] && break
done
grep -q '^KELVO setup done' "$work/setup.log" || { tail -n 20 "$work/setup.log"; echo "FAIL: Ardour did not make the session"; exit 1; }
python3 "$here/routed_state.py" vst3-session "$work/program.kelvo" 0 1 "$(session_file)" || exit 1

audio="$KELVO_SESSION/interchange/$(basename "$KELVO_SESSION")/audiofiles"
for attempt in 1 2 3; do
    rm -rf "$audio"
    timeout 120 "$lua" "$here/routed-kick-record.lua" > "$work/record.log" 2>&1 < /dev/null
    grep -q '^KELVO recorded' "$work/record.log" && break
done
grep -q '^KELVO recorded' "$work/record.log" || { tail -n 20 "$work/record.log"; echo "FAIL: Ardour did not record"; exit 1; }
python3 "$here/routed_kick.py" "$audio"
