# Shared by the JACK transport tests (sourced after session.sh): the app set to a JACK clock mode
# in its own settings, the transport driven with jack_transport, and the app's left output heard
# by the tests' own JACK client (kelvo-jack-probe), which prints the transport's state and frame
# for every cycle with the cycle's first audible sample.

probe=${2:?usage: $0 PATH_TO_STANDALONE_APP PATH_TO_JACK_PROBE}
[ -x "$probe" ] || fail "no JACK probe at $probe"
need Xvfb jackd jack_lsp jack_transport jack_showtime xdotool

# The app's settings: JACK for its audio, and the clock mode ("follow" or "master").
app_settings()
{
    mkdir -p "$work/home/.config"
    cat > "$work/home/.config/Kelvo Lab.settings" << SETTINGS
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="256"/>
  </VALUE>
  <VALUE name="jackClock" val="$1"/>
</PROPERTIES>
SETTINGS
}

transport() { printf '%s\n' "$@" | jack_transport > /dev/null 2>&1; }

# Hears the app for `seconds` into NAME.txt while running the given transport commands (one
# argument each; "sleep N" waits). The first cycles are heard before the first command.
hear()
{
    local name=$1 seconds=$2; shift 2
    "$probe" "Kelvo Lab:out_1" "$seconds" > "$work/$name.txt" 2> "$work/$name.err" &
    local listener=$!
    within 10 grep -q listening "$work/$name.err" || fail "the probe did not start: $(cat "$work/$name.err")"
    sleep 0.3
    for command in "$@"; do
        case $command in
            sleep*) $command ;;
            *) transport "$command" ;;
        esac
    done
    wait "$listener" || fail "the probe failed: $(cat "$work/$name.err")"
}

# From a heard file: the transport frame of the first audible sample, and the state then.
first_hit() { awk '$3 >= 0 { print $2 + $3, $1; exit }' "$work/$1.txt"; }

# Audible cycles heard before the transport first rolled.
early_sound() { awk '$1 == "rolling" { exit } $3 >= 0 { n++ } END { print n + 0 }' "$work/$1.txt"; }

# Audible cycles heard from `seconds` after the transport stopped (what was playing may ring on
# until then); "none" when the recording ends before that.
late_sound()
{
    awk -v s="$2" -v period="${jack_period:-256}" '
        $1 == "rolling" { rolled = 1 }
        rolled && $1 == "stopped" && ! stop { stop = NR }
        stop && NR >= stop + s * 48000 / period { reached = 1; if ($3 >= 0) n++ }
        END { if (reached) print n + 0; else print "none" }' "$work/$1.txt"
}

# Whether a frame is the sample of a step at `tempo` (quarter notes per minute) at 48 kHz, within
# `slack` samples: step k sounds at floor(k x samples per step + 0.5).
on_step() { awk -v f="$1" -v t="$2" -v slack="${3:-0}" 'BEGIN { s = 48000 * 15 / t; k = int(f / s + 0.5); d = f - int(k * s + 0.5); exit !(d <= slack && d >= -slack) }'; }

# Whether the app says that it runs on its JACK clock (after its start, or after it rejoined).
clock_joined() { [ "$(grep -c "$1" "$work/app.log")" -ge "${2:-1}" ]; }

# Half a second of jack_showtime's lines. It prints until stopped, and can hang in its own exit
# handler: killed if it does.
showtime_lines() { timeout -k 1 0.5 jack_showtime 2> /dev/null || true; }

# Whether a timebase master gives bar and beat (jack_showtime shows them then).
has_bar_beat() { showtime_lines | grep -q BBT; }
