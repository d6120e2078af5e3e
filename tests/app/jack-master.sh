#!/usr/bin/env bash
# The standalone app as the JACK timebase master, at JACK periods from 64 to 2048 frames: other
# clients read its tempo and its bar, beat and tick (jack_showtime), and its steps land on the
# transport's beats to the sample wherever a step falls in a period. Between periods the server
# is restarted; the app joins the new one by itself and is its master again.
#   usage: tests/app/jack-master.sh PATH_TO_STANDALONE_APP PATH_TO_JACK_PROBE   (exit 77: skipped)
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/jack-clock.sh"

own_tempo=124
start=50000
periods=(64 256 1024 2048)

# The bar, beat and tick that jack_showtime reads, once the app publishes them.
showtime() { showtime_lines | awk '/BBT/ { print $3, $NF; exit }'; }

# The bar|beat|tick of a frame at the app's tempo, counted from the transport's start.
expected_bbt()
{
    awk -v f="$1" -v t="$own_tempo" 'BEGIN { q = f * t / (60 * 48000); bar = int(q / 4); beat = int(q - 4 * bar)
        printf "%3d|%d|%04d\n", bar + 1, beat + 1, int((q - 4 * bar - beat) * 1920) }'
}

start_display
app_settings master
joins=0
for jack_period in "${periods[@]}"; do
    step "period $jack_period"
    if (( joins > 0 )); then
        kill "$jack_pid"
        within 20 ended "$jack_pid" || fail "the JACK server did not stop"
    fi
    start_jack
    (( joins > 0 )) || start_app
    joins=$(( joins + 1 ))
    within 30 clock_joined "The app is the JACK timebase master." "$joins" || fail "the app did not become the timebase master"
    within 10 has_bar_beat || fail "no bar and beat on the transport"

    hear "p$jack_period" 3 "locate $start" "sleep 0.3" play "sleep 1" stop
    read -r hit state < <(first_hit "p$jack_period") || fail "no output while the transport rolled"
    echo "first hit at frame $hit"
    [ "$(early_sound "p$jack_period")" = 0 ] || fail "output before the transport rolled"
    on_step "$hit" "$own_tempo" || fail "the first hit at frame $hit is not on a step at $own_tempo bpm"
    (( hit >= start && hit - start < 48000 * 60 / own_tempo )) || fail "the first hit at frame $hit is not in the beat from $start"

    read -r frame bbt < <(showtime) || fail "jack_showtime read nothing"
    echo "stopped at frame $frame: $bbt"
    [ "$bbt" = "$(expected_bbt "$frame" | tr -d ' ')" ] || fail "at frame $frame the bar, beat and tick are $bbt, not $(expected_bbt "$frame") at $own_tempo bpm"
    alive
done
