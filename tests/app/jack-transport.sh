#!/usr/bin/env bash
# The standalone app set to follow the JACK transport from its clock menu (a choice it keeps in
# its settings, across a restart): silent while the transport is stopped, it starts and stops
# with it, placing its first hit on the step at the transport's position, at its own tempo while
# no timebase master gives one, and at the master's tempo and bar when one does.
#   usage: tests/app/jack-transport.sh PATH_TO_STANDALONE_APP PATH_TO_JACK_PROBE   (exit 77: skipped)
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/jack-clock.sh"

own_tempo=124 # the opening program's
start=50000   # where the transport is placed: inside a step at either tempo

start_display
start_jack
app_settings ""
start_app

step "the clock menu's \"Follow JACK transport\": the app follows, and keeps the choice in its settings"
clock_button() { echo $(( logical_w - 197 + 47 )) 40; }
click $(clock_button)
sleep 0.5
key Down Down Down Return # its third item on JACK
within 10 clock_joined "The app follows the JACK transport." || fail "the app did not say that it follows the JACK transport"
grep -q 'name="jackClock" val="follow"' "$HOME/.config/Kelvo Lab.settings" || fail "the choice is not in the app's settings"
quit_app
start_app
within 30 clock_joined "The app follows the JACK transport." || fail "the app did not follow the JACK transport after a restart"

step "silent while the transport is stopped"
hear stopped 1
[ "$(first_hit stopped)" = "" ] || fail "output while the transport is stopped: $(first_hit stopped)"

step "the transport rolls from frame $start and stops: the app plays only meanwhile, from the step there"
hear own 5 "locate $start" "sleep 0.3" play "sleep 1.5" stop
read -r hit state < <(first_hit own) || fail "no output while the transport rolled"
echo "first hit at frame $hit ($state)"
[ "$(early_sound own)" = 0 ] || fail "output before the transport rolled"
[ "$state" = rolling ] || fail "the first hit came while the transport was $state"
(( hit >= start )) || fail "the first hit at frame $hit is before the transport's position $start"
on_step "$hit" "$own_tempo" || fail "the first hit at frame $hit is not on a step at $own_tempo bpm"
(( hit - start < 48000 * 60 / own_tempo )) || fail "the first hit at frame $hit is more than a beat after $start"
[ "$(late_sound own 1.5)" = 0 ] || fail "output 1.5 s after the transport stopped ($(late_sound own 1.5) cycles)"

step "a timebase master at 100 bpm: the app follows its bar, beat and tempo"
# jack_transport stays the master while its input is open.
mkfifo "$work/master"
jack_transport < "$work/master" > "$work/master.log" 2>&1 &
master_pid=$!
pids+=("$master_pid")
exec 5> "$work/master"
printf 'master\ntempo 100\n' >&5
within 10 has_bar_beat || fail "jack_transport did not become the timebase master"
hear master 5 "locate $start" "sleep 0.3" play "sleep 1.5" stop
read -r hit state < <(first_hit master) || fail "no output while the transport rolled under a master"
echo "first hit at frame $hit ($state)"
[ "$(early_sound master)" = 0 ] || fail "output before the transport rolled"
(( hit >= start )) || fail "the first hit at frame $hit is before the transport's position $start"
# The master's ticks are whole (1920 a beat): its position may be up to one tick early.
on_step "$hit" 100 16 || fail "the first hit at frame $hit is not on a step at the master's 100 bpm"
(( hit - start < 48000 * 60 / 100 )) || fail "the first hit at frame $hit is more than a beat after $start"
[ "$(late_sound master 1.5)" = 0 ] || fail "output 1.5 s after the transport stopped ($(late_sound master 1.5) cycles)"
printf 'release\nquit\n' >&5
exec 5>&-
alive
