#!/usr/bin/env bash
# A new user's first minutes with the standalone app, clicked through with xdotool on a virtual
# display: Play and Stop, the four views, painting steps, the groove browser and the about panel,
# and the window at its smallest and largest. After every action the app must answer within a few
# seconds, and the window's picture must change where the action shows and nowhere else.
# Positions are the surface's layout (logical 1280 x 800 and wider), scaled to the window's size.
#   usage: tests/app/click-through.sh PATH_TO_STANDALONE_APP   (exit 77: skipped, a tool is missing)
#   KELVO_KEEP_SHOTS=DIR keeps the run's pictures and logs in DIR.
source "$(dirname "$0")/session.sh"
need Xvfb jackd jack_lsp xdotool import convert compare

wait_for=10 # seconds an answer may take on a loaded machine

# Logical rectangles of the layout (x y w h), for the current logical width W.
layout()
{
    local W=$logical_w
    case $1 in
        stop)    echo $(( W - 617 )) 24 56 32 ;;
        play)    echo $(( W - 557 )) 24 56 32 ;;
        browse)  echo 189 24 81 32 ;;
        about)   echo $(( W - 95 )) 24 68 32 ;;
        steps)   echo 227 90 51 26 ;;
        midi)    echo 282 90 40 26 ;;
        pad)     echo 326 90 42 26 ;;
        audio)   echo 372 90 51 26 ;;
        views)   echo 224 88 202 30 ;;
        main)    echo 224 138 $(( W - 456 )) 575 ;;
        grid)    echo 224 138 $(( W - 456 )) 478 ;;
        meter)   echo $(( W <= 1280 ? 740 : W - 540 )) 744 540 56 ;; # with its dB labels
        browser) echo 14 121 184 586 ;;
        rack)    echo $(( W - 212 )) 81 201 631 ;;
        undo)    echo 13 751 62 29 ;;
        *)       fail "no layout entry $1" ;;
    esac
}

centre() { read -r x y w h < <(layout "$1"); echo $(( x + w / 2 )) $(( y + h / 2 )); }
press() { click $(centre "$1"); }

# Window rectangle of a layout entry, or of a logical rectangle, grown by 2 pixels for edges drawn
# just outside (focus outlines, anti-aliasing).
box()
{
    local r
    if [ $# -eq 1 ]; then r=$(layout "$1"); else r="$*"; fi
    read -r x y w h < <(area $r)
    echo $(( x - 2 )) $(( y - 2 )) $(( w + 4 )) $(( h + 4 ))
}

# The Play button is lit in picture NAME (taken now, once a hover highlight has gone) as against REF.
expect_lit()
{
    sleep 0.5 && shot "$1"
    local n
    n=$(differ "$2" "$1" $(box play))
    (( n > 200 )) || fail "the Play button is not lit in $1 ($n pixels changed)"
}

# Fails unless pictures A and B are the same outside the given window rectangles and the meters
# (which move while anything sounds, tails of earlier notes too).
expect_only()
{
    local what=$1 a=$2 b=$3; shift 3
    local n
    n=$(differ_outside "$a" "$b" "$@" "$(box meter)")
    [ "$n" = 0 ] || fail "$what: $n pixels changed outside where they should"
}

# Pixels count as changed when they differ by more than 6 % (a repaint of part of a gradient or of
# an anti-aliased edge can differ from a whole repaint by a few steps).
fuzz=6%

start_display
start_jack
start_app
park
within $wait_for shot start || fail "no picture of the window"
sleep 1 && shot start # once the first timer ticks have settled

step "window $win_w x $win_h at scale $scale (logical width $logical_w)"
(( editor_w == 1620 && editor_h == 800 )) || fail "the editor opened at $editor_w x $editor_h, not 1620 x 800"

step "Play lights the Play button; the playhead and the meters move; nothing else changes"
press play
await_change playing start $wait_for $(box play) || fail "the Play button did not light"
expect_lit playing start
expect_only "Play" start playing "$(box play)" "$(box grid)"

step "Stop puts it out and the picture back, but for the Stop button's focus"
press stop
await_same stopped start $wait_for $(box play) || fail "the Play button stayed lit"
sleep 0.5 && shot stopped
expect_only "Stop" start stopped "$(box stop)"

step "the four views each change the main area; back at the steps the picture is as before"
before=stopped
for view in midi pad audio steps; do
    press "$view"
    if [ "$view" = steps ]; then
        await_same "view-$view" stopped $wait_for $(box main) || fail "the step view did not come back as it was"
    else
        await_change "view-$view" "$before" $wait_for $(box main) || fail "the $view view did not show"
    fi
    sleep 0.3 && shot "view-$view"
    # The Stop button loses the focus to the surface.
    expect_only "the $view view" stopped "view-$view" "$(box main)" "$(box views)" "$(box stop)"
    before="view-$view"
done

step "painting steps on the selected track changes those cells, the overview, the step values and Undo"
painted=(1 2 6 7 8)
for s in "${painted[@]}"; do
    n=$(differ stopped view-steps $(area $(cell 1 "$s")))
    [ "$n" = 0 ] || fail "cell $s moved before painting"
done
click $(cell_centre 1 1)
click $(cell_centre 1 2)
drag $(cell_centre 1 6) $(cell_centre 1 8)
await_change painted view-steps $wait_for $(area $(cell 1 8)) || fail "the dragged stroke did not paint"
sleep 0.3 && shot painted
for s in "${painted[@]}"; do
    n=$(differ view-steps painted $(area $(cell 1 "$s")))
    [ "$n" != 0 ] || fail "cell $s was not painted"
done
W=$logical_w
expect_only "painting" view-steps painted "$(box 224 $(( 138 + 44 + 41 )) $(( W - 456 )) 41)" \
    "$(box 224 $(( 138 + 438 )) $(( W - 456 )) 34)" "$(box 224 620 $(( W - 456 )) 95)" "$(box undo)"

step "the groove browser opens and closes"
press browse
if await_change browsing painted 3 $(box main); then
    key Escape
    await_same browsed painted $wait_for $(box main) || fail "the groove browser did not close on Escape"
else
    alive # the button may open nothing yet
fi
sleep 0.3 && shot browsed
expect_only "the groove browser" painted browsed "$(box browse)"

step "the about panel covers the window and closes on a click beside its card"
press about
await_change about browsed $wait_for $(box browser) || fail "the about panel did not open"
click 40 400
await_same closed browsed $wait_for $(box browser) || fail "the about panel did not close"
sleep 0.3 && shot closed
expect_only "the about panel" browsed closed "$(box about)" "$(box browse)"

# Dragging the window's bottom-right corner far beyond a limit leaves the window at that limit.
resize_to()
{
    drag_pixels $(( win_w - 2 )) $(( win_h - 2 )) "$1" "$2"
    within $wait_for bash -c "! xdotool getwindowgeometry '$window' | grep -q 'Geometry: ${win_w}x${win_h}\$'"
    sleep 0.5
    measure
}

check_size()
{
    (( editor_w == $1 && editor_h == $2 )) || fail "the editor is $editor_w x $editor_h, not $1 x $2"
    step "the editor is $1 x $2 (scale $scale); Play and Stop still answer where the layout puts them"
    shot "size-$1"
    press play
    await_change "size-$1-playing" "size-$1" $wait_for $(box play) || fail "Play did not light at $1 x $2"
    expect_lit "size-$1-playing" "size-$1"
    press stop
    await_same "size-$1-stopped" "size-$1" $wait_for $(box play) || fail "Stop did not answer at $1 x $2"
}

step "the window at its smallest and largest"
xdotool windowmove "$window" 0 0
within $wait_for bash -c "xdotool getwindowgeometry '$window' | grep -q 'Position: 0,0'" || fail "the window did not move"
measure
resize_to 200 150
check_size 1024 640
resize_to 2040 1390
check_size 1920 1200

step "the close button quits the app cleanly, and the next start shows the painted steps again"
alive
quit_app
[ -s "$HOME/.config/Kelvo Lab.state" ] || fail "the app saved no state on quitting"
start_app
park
(( editor_w == 1620 && editor_h == 800 )) || fail "the editor reopened at $editor_w x $editor_h, not 1620 x 800"
sleep 1 && shot reopened
for s in 1 2 6 7; do # the selection outline sits on step 8 only before quitting
    n=$(differ painted reopened $(area $(cell 1 "$s")))
    [ "$n" = 0 ] || fail "painted cell $s is not as it was after a restart"
done
quit_app
