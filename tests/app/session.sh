# Shared by the standalone app's tests (sourced, not run): the built app on a virtual display of its
# own, playing into a dummy JACK server of its own, with a home folder of its own, so that runs in
# parallel never meet and the user's settings are never touched. Everything started here is taken
# down on exit. The app's window is found and driven with xdotool, and looked at with ImageMagick.
#   usage in a test: source session.sh APP; start_display; start_jack; start_app; ...

set -euo pipefail

# All JACK servers of a user share one registry in /dev/shm, so a server starting or stopping can
# make another test's clients fail to join theirs. Where the system allows it, each run gets a
# /dev/shm of its own (a private mount namespace): parallel runs, and other JACK users, never meet.
if [ -z "${KELVO_APP_TEST_SHM:-}" ] && unshare --mount --map-root-user true 2> /dev/null; then
    export KELVO_APP_TEST_SHM=1
    exec unshare --mount --map-root-user bash -c 'mount -t tmpfs -o size=1g tmpfs /dev/shm && exec bash "$@"' bash "$0" "$@"
fi

app=${1:?usage: $0 PATH_TO_STANDALONE_APP}
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-app-test.XXXXXX")
pids=()

step() { printf -- '-- %s\n' "$*"; }
skip() { printf 'SKIPPED: %s\n' "$*"; exit 77; }
fail()
{
    printf 'FAILED: %s\n' "$*"
    if [ -s "$work/app.log" ]; then printf -- '-- the app printed:\n'; tail -n 20 "$work/app.log"; fi
    # With the pictures kept, also where each of the app's threads was (a hang shows there).
    if [ -n "${KELVO_KEEP_SHOTS:-}" ] && [ -n "${app_pid:-}" ] && command -v gdb > /dev/null; then
        timeout 60 gdb -p "$app_pid" -batch -ex "thread apply all bt" > "$work/app-threads.log" 2>&1 || true
    fi
    exit 1
}

# Whether a child process has ended (exited, even if not yet reaped).
ended() { [ ! -e "/proc/$1" ] || grep -q '^State:.*Z' "/proc/$1/status" 2> /dev/null; }

cleanup()
{
    local status=$?
    # Newest first: the app, then the JACK server, then the display.
    for (( i = ${#pids[@]} - 1; i >= 0; i-- )); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do ended "$pid" && break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    done
    if [ -n "${KELVO_KEEP_SHOTS:-}" ]; then
        mkdir -p "$KELVO_KEEP_SHOTS" && cp "$work"/*.png "$work"/*.log "$KELVO_KEEP_SHOTS" 2> /dev/null || true
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

need()
{
    for tool in "$@"; do
        command -v "$tool" > /dev/null || skip "$tool is not installed (tools/install-packages installs it)"
    done
}

[ -x "$app" ] || fail "no app at $app"

# Polls a command (every 0.1 s) until it succeeds or `seconds` pass.
within()
{
    local seconds=$1; shift
    local end=$(( SECONDS + seconds ))
    until "$@" > /dev/null 2>&1; do
        (( SECONDS < end )) || return 1
        sleep 0.1
    done
}

# A virtual screen of its own (large enough for the biggest window), on a free display number.
start_display()
{
    Xvfb -displayfd 3 -screen 0 2048x1400x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
    pids+=($!)
    within 20 grep -q '[0-9]' "$work/display" || fail "the virtual display did not start"
    export DISPLAY=":$(head -n 1 "$work/display")"
}

# A dummy JACK server with a name of its own: no sound card, but a real audio clock. Started again,
# it comes back under the same name.
# JACK keeps the servers' names in a registry of eight places, and frees a place only for a server
# of the same name once the one that held it is gone: names from a pool of eight let a run take
# back the place of a server that was killed, where names of their own would fill the registry
# for good. A name whose server is running (another run's) is passed over.
start_jack()
{
    export JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1 # no client starts a server of its own
    local names=(kelvo-test-{0..7}) name
    [ -n "${jack_name:-}" ] && names=("$jack_name") # started again: the same name
    for name in "${names[@]}"; do
        export JACK_DEFAULT_SERVER=$name
        jack_lsp > /dev/null 2>&1 && continue
        jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p "${jack_period:-256}" >> "$work/jackd.log" 2>&1 &
        jack_pid=$!
        pids+=("$jack_pid")
        # Until it answers, or has given up (a name another run's server holds, a full registry).
        within 20 bash -c "jack_lsp > /dev/null 2>&1 || [ ! -e /proc/$jack_pid ] || grep -q '^State:.*Z' /proc/$jack_pid/status"
        if jack_lsp > /dev/null 2>&1; then jack_name=$name; return 0; fi
        kill "$jack_pid" 2> /dev/null || true
    done
    fail "the JACK server did not start: $(tail -n 3 "$work/jackd.log")"
}

# The app with a home of its own whose settings (unless an earlier start left some) choose the
# JACK server for its audio.
start_app()
{
    export HOME="$work/home"
    mkdir -p "$HOME/.config"
    [ -f "$HOME/.config/Kelvo Lab.settings" ] || cat > "$HOME/.config/Kelvo Lab.settings" << 'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="256"/>
  </VALUE>
</PROPERTIES>
EOF
    "$app" > "$work/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    within 60 xdotool search --onlyvisible --name '^Kelvo Lab$' || fail "the app's window did not appear"
    window=$(xdotool search --onlyvisible --name '^Kelvo Lab$' | head -n 1)
    measure
}

alive() { ended "$app_pid" && fail "the app is gone"; return 0; }

# The window's geometry and the editor's scale. The window is JUCE's own document window: a 4-pixel
# resizable border around a 26-pixel title bar and the editor, which shows the surface's logical
# space (800 high, at least 1280 wide) scaled to fit and centred vertically.
measure()
{
    eval "$(xdotool getwindowgeometry --shell "$window")"
    win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
    editor_w=$(( win_w - 8 )) editor_h=$(( win_h - 34 ))
    read -r scale logical_w offset_y < <(awk -v w="$editor_w" -v h="$editor_h" 'BEGIN {
        s = w / 1280 < h / 800 ? w / 1280 : h / 800
        printf "%.6f %d %.3f\n", s, int(w / s + 0.5), (h - 800 * s) / 2 }')
}

# Window pixel coordinates of a logical point: "x y".
at() { awk -v x="$1" -v y="$2" -v s="$scale" -v oy="$offset_y" 'BEGIN { printf "%d %d\n", 4 + x * s, 30 + oy + y * s }'; }

# Window pixel rectangle of a logical rectangle: "x y w h".
area()
{
    awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v s="$scale" -v oy="$offset_y" \
        'BEGIN { printf "%d %d %d %d\n", 4 + x * s, 30 + oy + y * s, w * s + 0.999, h * s + 0.999 }'
}

# The step grid's cell of track row `row`, step `step` (the grid shows 32 steps across its lanes
# from x 304 to 19 pixels before its right edge; rows are 41 high from y 44).
cell()
{
    awk -v W="$logical_w" -v row="$1" -v step="$2" 'BEGIN {
        w = (W - 456 - 19 - 304) / 32
        printf "%d %d %d %d\n", 224 + 304 + step * w + 3, 138 + 44 + 41 * row + 5, w - 6, 30 }'
}
cell_centre() { read -r x y w h < <(cell "$@"); echo $(( x + w / 2 )) $(( y + h / 2 )); }

# Each gesture is one xdotool command: requests from one connection reach the X server in order,
# those of successive commands need not (a release could overtake the last move of a drag). Every
# gesture ends with the pointer parked off the window, so hover highlights and tooltips stay out of
# the pictures.
park=(mousemove 2047 1399)
park() { xdotool "${park[@]}"; }

# A left click at a logical point.
click()
{
    read -r px py < <(at "$1" "$2")
    xdotool mousemove --window "$window" "$px" "$py" click 1 "${park[@]}"
}

# A left-button drag in `steps` moves between two points in window pixels.
drag_pixels()
{
    local x0=$1 y0=$2 x1=$3 y1=$4 steps=${5:-6}
    local moves=()
    for (( i = 1; i <= steps; i++ )); do
        moves+=(sleep 0.02 mousemove --window "$window" $(( x0 + (x1 - x0) * i / steps )) $(( y0 + (y1 - y0) * i / steps )))
    done
    xdotool mousemove --window "$window" "$x0" "$y0" mousedown 1 "${moves[@]}" sleep 0.05 mouseup 1 "${park[@]}"
}

# A left-button drag between two logical points.
drag()
{
    read -r x0 y0 < <(at "$1" "$2")
    read -r x1 y1 < <(at "$3" "$4")
    drag_pixels "$x0" "$y0" "$x1" "$y1" "${5:-6}"
}

key() { xdotool key --clearmodifiers "$@"; }

# A picture of the window.
shot() { import -window "$window" "$work/$1.png"; }

# The number of pixels that differ (by more than `fuzz`, if set) between two pictures, within a
# window rectangle when given.
differ()
{
    local a="$work/$1.png" b="$work/$2.png"
    if [ $# -ge 6 ]; then
        convert "$a" -crop "$5x$6+$3+$4" +repage "$work/.a.png"
        convert "$b" -crop "$5x$6+$3+$4" +repage "$work/.b.png"
        a="$work/.a.png" b="$work/.b.png"
    fi
    compare -fuzz "${fuzz:-0}" -metric AE "$a" "$b" null: 2>&1 > /dev/null | cut -d' ' -f1 || true
}

# The pixels that differ outside the given window rectangles ("x y w h" each).
differ_outside()
{
    local a=$1 b=$2; shift 2
    local draw=()
    for r in "$@"; do
        read -r x y w h <<< "$r"
        draw+=(-draw "rectangle $x,$y $(( x + w - 1 )),$(( y + h - 1 ))")
    done
    convert "$work/$a.png" -fill black "${draw[@]}" "$work/.ma.png"
    convert "$work/$b.png" -fill black "${draw[@]}" "$work/.mb.png"
    compare -fuzz "${fuzz:-0}" -metric AE "$work/.ma.png" "$work/.mb.png" null: 2>&1 > /dev/null | cut -d' ' -f1 || true
}

# Takes pictures (as NAME) until a window rectangle differs from picture REF, for up to `seconds`.
await_change()
{
    local name=$1 ref=$2 seconds=$3; shift 3
    local end=$(( SECONDS + seconds ))
    while :; do
        alive
        shot "$name"
        [ "$(differ "$ref" "$name" "$@")" != 0 ] && return 0
        (( SECONDS < end )) || return 1
        sleep 0.1
    done
}

# Takes pictures (as NAME) until a window rectangle matches picture REF again.
await_same()
{
    local name=$1 ref=$2 seconds=$3; shift 3
    local end=$(( SECONDS + seconds ))
    while :; do
        alive
        shot "$name"
        [ "$(differ "$ref" "$name" "$@")" = 0 ] && return 0
        (( SECONDS < end )) || return 1
        sleep 0.1
    done
}

# Closes the window with its title bar's close button (the rightmost, 31 pixels wide, in the
# 26-pixel title bar inside the border) and expects the app to quit cleanly within 20 s.
quit_app()
{
    xdotool mousemove --window "$window" $(( win_w - 20 )) 17 click 1 "${park[@]}"
    local status=0
    within 20 ended "$app_pid" || fail "the app did not quit"
    wait "$app_pid" || status=$?
    [ "$status" = 0 ] || fail "the app quit with status $status"
}
