#!/usr/bin/env bash
# The standalone app keeps the user's work: shortly after an edit it is in the app's state file, so
# a process killed outright (SIGKILL, as a crash ends it) comes back with the program, its tempo and
# the painted steps. A clean quit keeps it too, in that file alone. A damaged state file is set
# aside under a name with its date, and the app starts from the default program with a message.
#   usage: tests/app/keeps-work.sh PATH_TO_STANDALONE_APP   (exit 77: skipped, a tool is missing)
#   KELVO_KEEP_SHOTS=DIR keeps the run's pictures and logs in DIR.
source "$(dirname "$0")/session.sh"
need Xvfb jackd jack_lsp xdotool import convert compare

wait_for=20 # seconds an answer may take on a loaded machine
fuzz=6%     # a repaint of part of a gradient can differ from a whole repaint by a few steps

# The state file's XML text (after the 8 bytes of its binary wrapping).
state_text() { tail -c +9 "$state" | tr -d '\0'; }
holds() { [ -f "$state" ] && state_text | grep -q "$1"; }

# Window rectangles (x y w h) of parts of the toolbar, grown by 2 pixels for edges drawn just outside.
grown() { read -r x y w h < <(area "$@"); echo $(( x - 2 )) $(( y - 2 )) $(( w + 4 )) $(( h + 4 )); }
third() { echo $(( (logical_w - 1280) / 3 )); }
kit_box() { grown $(( $(third) + 431 )) 24 $(( logical_w - $(third) - 1129 )) 32; }
tempo_box() { grown $(( logical_w - 347 )) 24 135 32; }
next_button() { echo $(( logical_w - 681 )) 40; }

# Whether the app shows `count` windows: its own, and a message box while one is up.
windows() { [ "$(xdotool search --onlyvisible --name '^Kelvo Lab$' 2> /dev/null | wc -l)" = "$1" ]; }

# The app's main window among its windows: the widest.
main_window()
{
    for w in $(xdotool search --onlyvisible --name '^Kelvo Lab$'); do
        echo "$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p') $w"
    done | sort -n | tail -n 1 | cut -d' ' -f2
}

# Takes pictures (as NAME) until two in a row are the same: the window has settled.
settled()
{
    local end=$(( SECONDS + wait_for ))
    shot "$1"
    while (( SECONDS < end )); do
        sleep 0.3
        mv "$work/$1.png" "$work/.settling.png"
        shot "$1"
        [ "$(differ .settling "$1")" = 0 ] && return 0
    done
    return 1
}

same()
{
    local what=$1 a=$2 b=$3; shift 3
    local n
    n=$(differ "$a" "$b" "$@")
    [ "$n" = 0 ] || fail "$what is not as it was ($n pixels differ)"
}

start_display
start_jack
start_app
state="$HOME/.config/Kelvo Lab.state"
park
settled start || fail "the window did not settle"

step "a new home holds no kept state; nothing is written while nothing changes"
sleep 3
[ ! -e "$state" ] || fail "a state file was written without a change"

step "the next program and painted steps are in the state file shortly after"
click $(next_button)
await_change next start $wait_for $(kit_box) || fail "the next program did not load"
click $(cell_centre 0 1)
click $(cell_centre 0 3)
within $wait_for holds 'program="1"' || fail "the state file does not hold the new program: $(ls -la "$HOME/.config")"
settled edited || fail "the window did not settle"
[ "$(differ start edited $(tempo_box))" != 0 ] || fail "the next program has the same tempo (pick another edit)"
saved=$(md5sum < "$state")

step "killed outright, the app comes back as it was"
kill -KILL "$app_pid"
within $wait_for ended "$app_pid" || fail "the app did not die"
[ "$(md5sum < "$state")" = "$saved" ] || fail "the state file changed as the app was killed"
# The X server takes the dead app's window down once it sees the connection gone.
within $wait_for bash -c "! xdotool search --name '^Kelvo Lab\$'" || fail "the killed app's window stayed"
start_app
park
settled reopened || fail "the window did not settle"
same "the program" edited reopened $(kit_box)
same "the tempo" edited reopened $(tempo_box)
for s in 0 1 2 3; do same "step $s" edited reopened $(area $(cell 0 "$s")); done

step "a clean quit keeps the work in the state file alone"
click $(cell_centre 0 5)
sleep 0.5 && shot last-step
quit_app
holds 'program="1"' || fail "the state file lost the program on quitting"
[ "$(md5sum < "$state")" != "$saved" ] || fail "the step painted last was not saved on quitting"
if grep -q 'name="filterState"' "$HOME/.config/Kelvo Lab.settings"; then
    fail "the settings file holds a second copy of the state"
fi

step "the window's Options > Reset to default state is kept too: killed after it, the app starts from the default"
start_app
park
settled restored || fail "the window did not settle"
same "the program" edited restored $(kit_box)
xdotool mousemove --window "$window" 38 17 click 1 "${park[@]}" # the title bar's Options button
sleep 1
# Up from no highlighted item goes to the menu's last item, "Reset to default state".
xdotool windowfocus --sync "$(main_window)" 2> /dev/null || true
key Up Return
within $wait_for holds 'program="0"' || fail "the reset state was not kept"
kill -KILL "$app_pid"
within $wait_for ended "$app_pid" || fail "the app did not die"
within $wait_for bash -c "! xdotool search --name '^Kelvo Lab\$'" || fail "the killed app's window stayed"
start_app
park
settled reset || fail "the window did not settle"
same "the default program" start reset $(kit_box)
quit_app

step "a damaged state file is set aside with its date; the app starts from the default program and says so"
printf 'not a state' > "$state"
touch -d '2026-12-24 21:05:09' "$state"
start_app
within $wait_for windows 2 || fail "no message box came up"
within $wait_for grep -q "^The last session could not be read, so Kelvo Lab starts from the default program" "$work/app.log" \
    || fail "the app did not say that the state file was damaged"
aside="$HOME/.config/Kelvo Lab damaged 2026-12-24 21-05-09.state"
[ "$(cat "$aside" 2> /dev/null)" = 'not a state' ] || fail "the damaged file was not set aside: $(ls "$HOME/.config")"
grep -qF "$aside" "$work/app.log" || fail "the message does not name the damaged file"
window=$(main_window)
measure
message=$(xdotool search --onlyvisible --name '^Kelvo Lab$' | grep -vx "$window")
xdotool windowfocus --sync "$message" key Return
within $wait_for windows 1 || fail "the message box did not close on Return"
park
settled damaged || fail "the window did not settle"
same "the default program" start damaged $(kit_box)
same "the default tempo" start damaged $(tempo_box)
alive
quit_app
