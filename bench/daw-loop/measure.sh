#!/usr/bin/env bash
# Measures how the plug-in sounds while a DAW loops its transport: a session with one MIDI track
# playing the plug-in's program in host sync, the DAW's loop over [START, END) seconds, its master
# bus recorded with jack_capture, and every pass compared with a render of the same program on the
# internal clock (analyse.py).
#   usage: bench/daw-loop/measure.sh FORMAT RATE PERIOD START END [SECONDS]
#   FORMAT vst3 or lv2 (installed in $HOME/.vst3 or $HOME/.lv2, and scanned)
# Environment: KELVO_LUA (the DAW's Lua session tool, default ardour7-lua), KELVO_RENDER (the
# built kelvo-render), KELVO_PROGRAM (default "Chrome Roller"), KELVO_WORK (default /tmp/kelvo-daw-loop).
set -eu
format=$1 rate=$2 period=$3 start=$4 end=$5 seconds=${6:-20}
here=$(cd "$(dirname "$0")" && pwd)
lua=${KELVO_LUA:-ardour7-lua}
render=${KELVO_RENDER:-$here/../../build/kelvo-render}
work=${KELVO_WORK:-/tmp/kelvo-daw-loop}/$format-$rate-$period-$start-$end
export KELVO_PROGRAM=${KELVO_PROGRAM:-Chrome Roller}
rm -rf "$work" && mkdir -p "$work"

# A virtual display (the plug-in's framework connects to one even without an editor) and a dummy
# JACK server of our own at this rate and period.
export DISPLAY=:${KELVO_DISPLAY:-187}
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
export JACK_DEFAULT_SERVER=kelvo-daw-loop
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r "$rate" -p "$period" > "$work/jackd.log" 2>&1 &
jack=$!
trap 'kill $jack $xvfb 2> /dev/null; wait $jack $xvfb 2> /dev/null' EXIT
sleep 2

samples() { python3 -c "print(round($1 * $rate))"; }
export KELVO_SESSION=$work/session KELVO_FORMAT=$format KELVO_RATE=$rate
export KELVO_LOOP_START=$(samples "$start") KELVO_LOOP_END=$(samples "$end")

# The session tool can crash at close in its own code: the session file tells whether it was made.
timeout 120 "$lua" "$here/setup.lua" > "$work/setup.log" 2>&1 < /dev/null || true
# The range becomes the session's loop in the session file.
file=$(ls "$KELVO_SESSION"/loop.* 2> /dev/null | grep -v -e '\.bak$' -e '\.pending$' | head -n 1)
test -n "$file" || { echo "the session was not made (see $work/setup.log)"; exit 1; }
sed -i 's/flags="IsRangeMarker"/flags="IsAutoLoop,IsHidden"/' "$file"

export KELVO_SECONDS=$seconds
export KELVO_RECORD="jack_lsp -c > '$work/ports.txt'; jack_capture --daemon -b 24 -d $((seconds + 1)) -p ':Master/audio_out 1' -p ':Master/audio_out 2' '$work/master.wav'"
timeout $((seconds + 120)) "$lua" "$here/play.lua" > "$work/play.log" 2>&1 < /dev/null || true
test -s "$work/master.wav" || { echo "nothing was recorded (see $work/play.log)"; exit 1; }

"$render" --program "$KELVO_PROGRAM" --bpm 120 --rate "$rate" --seconds "$(python3 -c "print(int($end) + 3)")" \
    --out "$work/internal.wav" > /dev/null
python3 "$here/analyse.py" "$work/master.wav" "$work/internal.wav" "$start" "$end" \
    --label "$format, $rate Hz, $period, loop $start-$end s"
