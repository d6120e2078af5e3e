#!/usr/bin/env bash
# What the open window costs: the standalone app on a virtual display, playing the opening program
# into a dummy JACK server, is shown in each view at each size, and the CPU time of its message
# thread (where every repaint happens) and of the whole process is read from /proc over a window of
# wall time, playing and stopped. Each figure is the median of several windows.
#
# Goals (per cent of one core, message thread): playing at most 1 % at 1620 x 800 and 1.5 % at
# 1920 x 1200; stopped at most 0.5 %.
#
# Last, the same figures for the framework's own floor (kelvo_bench_windowfloor: a window with
# nothing of ours in it, bare and with one text field).
#
#   usage: bench/window-cpu.sh PATH_TO_STANDALONE_APP [SECONDS=10] [RUNS=5] [SIZES="1620x800 1920x1200"]
#   (FLOOR_ONLY=1: the floor alone)
#   e.g.   bench/window-cpu.sh "build/KelvoLab_artefacts/Release/Standalone/Kelvo Lab"
#
# Measured on the shared 15-core machine (load average 9 to 16), medians of 5 x 10 s, per cent
# of one core for the message thread, playing / stopped (the AUDIO view without a clip):
#                 STEPS        MIDI         PAD          AUDIO
#   before
#   1620 x 800    7.4 / 0.8    6.3 / 1.0    2.4 / 0.9    15.6 / 1.2
#   1920 x 1200   13.4 / 1.1   10.0 / 1.1   3.9 / 1.2    25.2 / 1.2
#   after (meter segments, playhead columns and the audio cursor repainted on their own, exact
#   partial-repaint checks, image copies limited to the region, ticks on the display's frames)
#   1620 x 800    3.5 / 1.0    3.4 / 1.1    2.4 / 1.0    2.1 / 1.0
#   1920 x 1200   4.0 / 1.0    3.6 / 0.8    2.1 / 0.9    2.5 / 0.8
#   then (tooltips on the pointer's own events, housekeeping 30 / 10 a second playing / stopped,
#   the state keeper told of parameter changes, the grid and the meter opaque over a copy of the
#   backdrop, small regions copied in one piece, the readouts at most ten times a second), on a
#   quiet machine (load below 1), medians of 5 x 10 s:
#   1620 x 800    2.8 / 0.9    2.4 / 0.9    1.7 / 1.0    1.7 / 1.0
#   1920 x 1200   4.3 / 0.9    3.3 / 0.8    1.7 / 0.8    1.6 / 0.8
#   and side by side with the build before them, the same minute, 10 s each (1620 x 800):
#   STEPS playing 2.6-3.8 -> 2.4, MIDI playing 3.2-3.3 -> 2.6, PAD playing 2.3-2.4 -> 1.7-1.8,
#   STEPS stopped 1.2-1.4 -> 1.0-1.2; 1920 x 1200 STEPS playing 2.9-4.0 -> 2.5-3.0.
#   The framework's floor on the same display (kelvo_bench_windowfloor): a bare window 0.6, with
#   a text field 0.6-0.7, with a text field and a line moved 40 times a second 1.3 (both sizes).
# Stopped, the app paints nothing: what is left is the framework's frame timer (100 a second on a
# display that reports no refresh rate, as Xvfb), the desktop's pointer query that every text
# field starts, and the parameter tree's flush timer; the floor with a text field shows it. The
# goals for playing lie below the framework's own cost of a single moving line.
source "$(dirname "$0")/../tests/app/session.sh"
need Xvfb jackd jack_lsp xdotool

seconds=${2:-10}
runs=${3:-5}
sizes=${4:-"1620x800 1920x1200"}
hz=$(getconf CLK_TCK)

# A display of its own on the first free number from 150 up, far from the ones a desktop uses.
start_display()
{
    local n
    for (( n = 150; n < 400; n++ )); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 2048x1400x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
        local pid=$!
        if within 10 test -e "/tmp/.X11-unix/X$n" && ! ended "$pid"; then
            pids+=("$pid")
            export DISPLAY=":$n"
            return 0
        fi
        kill "$pid" 2> /dev/null || true
    done
    fail "no free display number"
}

# CPU ticks used so far by one thread (utime + stime), or by the whole process without a thread.
ticks()
{
    local file=/proc/$app_pid/stat
    [ -n "${1:-}" ] && file=/proc/$app_pid/task/$1/stat
    # The name field may hold spaces: the numbers start after its closing parenthesis.
    sed 's/^.*) //' "$file" | awk '{ print $12 + $13 }'
}

# The median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Per cent of one core used by the message thread and by the process over `seconds`, `runs` times:
# "MESSAGE PROCESS" as medians.
sample()
{
    local main=() all=()
    for (( r = 0; r < runs; r++ )); do
        local m0 p0 m1 p1 t0 t1
        m0=$(ticks "$app_pid"); p0=$(ticks); t0=$(date +%s.%N)
        sleep "$seconds"
        m1=$(ticks "$app_pid"); p1=$(ticks); t1=$(date +%s.%N)
        main+=("$(awk -v a="$m0" -v b="$m1" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * (b - a) / hz / (t1 - t0) }')")
        all+=("$(awk -v a="$p0" -v b="$p1" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * (b - a) / hz / (t1 - t0) }')")
    done
    echo "$(printf '%s\n' "${main[@]}" | median) $(printf '%s\n' "${all[@]}" | median) [${main[*]}]"
}

# Gives the editor WIDTH x HEIGHT pixels (the window adds a 4-pixel border and a 26-pixel title).
resize()
{
    xdotool windowsize "$window" $(( $1 + 8 )) $(( $2 + 34 ))
    within 10 bash -c "xdotool getwindowgeometry '$window' | grep -q 'Geometry: $(( $1 + 8 ))x$(( $2 + 34 ))'" ||
        fail "the window did not take ${1}x$2"
    sleep 1
    measure
}

start_display
start_jack
start_app
within 30 bash -c 'jack_lsp | grep -qx "Kelvo Lab:out_2"' || fail "the app has no ports on the JACK server"

# The view switches' centres in the surface's logical space.
declare -A views=([STEPS]="252 103" [MIDI]="302 103" [PAD]="347 103" [AUDIO]="397 103")
goal() { [ "$1" = stopped ] && echo 0.5 || { [ "$2" = 1920x1200 ] && echo 1.5 || echo 1.0; }; }

printf '%-10s %-6s %-8s %9s %9s %5s  %s\n' size view state message process goal "runs (message)"
for size in $([ -n "${FLOOR_ONLY:-}" ] || echo "$sizes"); do
    resize "${size%x*}" "${size#*x}"
    for view in STEPS MIDI PAD AUDIO; do
        click ${views[$view]}
        for state in playing stopped; do
            if [ "$state" = playing ]; then click $(( logical_w - 529 )) 40; else click $(( logical_w - 589 )) 40; fi
            sleep 1
            alive
            read -r message process detail < <(sample)
            target=$(goal "$state" "$size")
            verdict=$(awk -v m="$message" -v g="$target" 'BEGIN { print m <= g ? "ok" : "OVER" }')
            printf '%-10s %-6s %-8s %8s%% %8s%% %4s%%  %s %s\n' "$size" "$view" "$state" "$message" "$process" "$target" "$detail" "$verdict"
        done
    done
done

# The framework's floor on the same display: a window of the same kind with nothing of ours in it,
# bare, with one text field, and with a text field and the smallest playhead (a line moved 40
# times a second); kelvo_bench_windowfloor, FLOOR=PATH names another build's.
floor=${FLOOR:-$(dirname "$0")/../build/kelvo_bench_windowfloor}
if [ -x "$floor" ]; then
    kill "$app_pid"
    within 20 ended "$app_pid" || kill -9 "$app_pid"
    for size in $sizes; do
        for mode in bare text-field text-field+playhead; do
            flags=()
            [[ $mode == *text-field* ]] && flags+=(--text-field)
            [[ $mode == *playhead* ]] && flags+=(--playhead)
            "$floor" "$size" "${flags[@]}" > "$work/floor.log" 2>&1 &
            app_pid=$!
            pids+=("$app_pid")
            within 30 xdotool search --onlyvisible --name '^Window floor$' > /dev/null || fail "the floor window did not appear"
            sleep 2
            read -r message process detail < <(sample)
            printf '%-10s %-6s %-8s %8s%% %8s%% %5s  %s\n' "$size" floor "$mode" "$message" "$process" "" "$detail"
            kill "$app_pid"
            within 10 ended "$app_pid" || kill -9 "$app_pid"
        done
    done
fi
# The session's clean-up closes the app, the server and the display.
