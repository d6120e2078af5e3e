#!/usr/bin/env bash
# The standalone app plays through JACK: against a dummy JACK server it connects its two outputs to
# the server's playback ports, is silent until Play is clicked, then plays the opening program into
# the server (recorded by a JACK client of the server's own), and leaves the server cleanly on quit.
#   usage: tests/app/jack-output.sh PATH_TO_STANDALONE_APP   (exit 77: skipped, a tool is missing)
source "$(dirname "$0")/session.sh"
need Xvfb jackd jack_lsp jack_rec xdotool import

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

start_display
start_jack
start_app

step "the app joins the server with its outputs connected to the playback ports"
within 30 bash -c 'jack_lsp | grep -qx "Kelvo Lab:out_2"' || fail "the app has no ports on the JACK server: $(jack_lsp | tr '\n' ' ')"
connections=$(jack_lsp -c "Kelvo Lab:out" | tr -d ' \t' | tr '\n' ' ')
[ "$connections" = "KelvoLab:out_1 system:playback_1 KelvoLab:out_2 system:playback_2 " ] ||
    fail "unexpected connections: $connections"

step "silent while stopped"
quiet=$(record stopped 1)
[ "$quiet" = 0 ] || fail "output while stopped (peak $quiet of 32767)"

step "Play: the opening program reaches the server"
click $(( logical_w - 529 )) 40
loud=$(record playing 3)
echo "peak while playing: $loud of 32767"
(( loud > 1000 )) || fail "too quiet while playing (peak $loud of 32767)"
alive

step "Stop, then close the window: the app leaves the server, which keeps running"
click $(( logical_w - 589 )) 40
quit_app
within 10 bash -c '! jack_lsp | grep -q "^Kelvo Lab:"' || fail "the app's ports stayed on the server"
jack_lsp > /dev/null || fail "the JACK server went down with the app"
if grep -qi "zombie" "$work/jackd.log"; then fail "the server reported: $(grep -i zombie "$work/jackd.log" | head -n 2)"; fi
