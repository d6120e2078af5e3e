#!/usr/bin/env bash
# The standalone app plays through JACK: against a dummy JACK server it connects its two outputs to
# the server's playback ports, is silent until Play is clicked, then plays the opening program into
# the server (recorded by a JACK client of the server's own). When the server stops while it
# plays, the app says so and shows the transport stopped; when the server is back, the app joins it
# again by itself and plays on Play. It leaves the server cleanly on quit.
#   usage: tests/app/jack-output.sh PATH_TO_STANDALONE_APP   (exit 77: skipped, a tool is missing)
source "$(dirname "$0")/session.sh"
need Xvfb jackd jack_lsp jack_rec xdotool import convert compare

stopped_message="The audio device stopped. Choose one in Options > Audio/MIDI Settings."
wait_for=20 # seconds an answer may take on a loaded machine
fuzz=6%     # a repaint of part of a gradient can differ from a whole repaint by a few steps

# The largest absolute sample of a 16-bit WAV file.
peak()
{
    local data
    data=$(grep -obUaF data "$1" | head -n 1 | cut -d: -f1)
    [ -n "$data" ] || fail "no audio in $1"
    od -An -v -t d2 -j $(( data + 8 )) "$1" | awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }'
}

# Records the app's two outputs for `seconds` into NAME.wav; prints the peak.
record()
{
    timeout $(( $2 + 15 )) jack_rec -f "$work/$1.wav" -d "$2" -b 16 "Kelvo Lab:out_1" "Kelvo Lab:out_2" \
        > "$work/$1.log" 2>&1 || fail "recording failed: $(tail -n 3 "$work/$1.log")"
    peak "$work/$1.wav"
}

# The app's outputs and their connections, on one line.
connections() { jack_lsp -c "Kelvo Lab:out" 2> /dev/null | tr -d ' \t' | tr '\n' ' '; }
connected() { [ "$(connections)" = "KelvoLab:out_1 system:playback_1 KelvoLab:out_2 system:playback_2 " ]; }

# Waits for the app's ports to be on the server, connected to its playback ports (the app makes the
# ports first and connects them once it has joined).
joined()
{
    within 30 bash -c 'jack_lsp | grep -qx "Kelvo Lab:out_2"' || fail "the app has no ports on the JACK server: $(jack_lsp | tr '\n' ' ')"
    within $wait_for connected || fail "unexpected connections: $(connections)"
}

# Window rectangles (x y w h) of the Play button and of the meters with their dB labels, grown by 2
# pixels for edges drawn just outside.
grown() { read -r x y w h < <(area "$@"); echo $(( x - 2 )) $(( y - 2 )) $(( w + 4 )) $(( h + 4 )); }
play_box() { grown $(( logical_w - 557 )) 24 56 32; }
meter_box() { grown $(( logical_w <= 1280 ? 740 : logical_w - 540 )) 744 540 56; }

# Whether the app shows `count` windows: its own, and a message box while one is up.
windows() { [ "$(xdotool search --onlyvisible --name '^Kelvo Lab$' 2> /dev/null | wc -l)" = "$1" ]; }

# Takes pictures (as NAME) until two in a row are the same: the window has settled.
settled()
{
    local end=$(( SECONDS + wait_for ))
    shot "$1"
    while (( SECONDS < end )); do
        sleep 0.2
        mv "$work/$1.png" "$work/.settling.png"
        shot "$1"
        [ "$(differ .settling "$1")" = 0 ] && return 0
    done
    return 1
}

start_display
start_jack
start_app

step "the app joins the server with its outputs connected to the playback ports"
joined
park
settled ready || fail "the window did not settle"

step "silent while stopped"
quiet=$(record stopped 1)
[ "$quiet" = 0 ] || fail "output while stopped (peak $quiet of 32767)"

step "Play: the opening program reaches the server"
click $(( logical_w - 529 )) 40
loud=$(record playing 3)
echo "peak while playing: $loud of 32767"
(( loud > 1000 )) || fail "too quiet while playing (peak $loud of 32767)"
alive

step "the server stops while the app plays: a message says so, and the transport shows stopped"
windows 1 || fail "a message box is up before the server went"
await_change lit ready $wait_for $(play_box) || fail "the Play button is not lit while playing"
# Stopped with SIGTERM, as a user stops it. A JACK server killed outright (which the app notices as
# well) leaves the registry of the JACK servers sharing its /dev/shm in disorder, breaking other
# tests' servers where the runs could not have a /dev/shm of their own.
kill "$jack_pid"
within $wait_for ended "$jack_pid" || fail "the JACK server did not stop"
within $wait_for grep -qxF "$stopped_message" "$work/app.log" || fail "the app did not say that the device stopped"
within $wait_for windows 2 || fail "no message box came up"
await_same lost-play ready $wait_for $(play_box) || fail "the Play button stayed lit"
await_same lost-meters ready $wait_for $(meter_box) || fail "the meters did not fall back"
alive

step "the server starts again: the app joins it by itself, the message goes, and Play plays"
start_jack
joined
within $wait_for grep -qxF "The audio device runs again." "$work/app.log" || fail "the app did not say that the device runs again"
within $wait_for windows 1 || fail "the message box stayed up"
quiet=$(record back-stopped 1)
[ "$quiet" = 0 ] || fail "output while stopped after the server came back (peak $quiet of 32767)"
click $(( logical_w - 529 )) 40
loud=$(record back-playing 3)
echo "peak while playing again: $loud of 32767"
(( loud > 1000 )) || fail "too quiet while playing after the server came back (peak $loud of 32767)"
alive

step "Stop, then close the window: the app leaves the server, which keeps running"
click $(( logical_w - 589 )) 40
quit_app
within 10 bash -c '! jack_lsp | grep -q "^Kelvo Lab:"' || fail "the app's ports stayed on the server"
jack_lsp > /dev/null 2>&1 || fail "the JACK server went down with the app"
if grep -qi "zombie" "$work/jackd.log"; then fail "the server reported: $(grep -i zombie "$work/jackd.log" | head -n 2)"; fi
