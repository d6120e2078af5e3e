#!/usr/bin/env bash
# The standalone app as a screen reader sees it, on a D-Bus session and accessibility bus of its
# own: off the bus while no assistive technology is enabled, on it once a screen reader starts (and
# off and on again as it stops and starts); its
# controls by role and name, a knob's value and range, the step grid's cells, the focus given and
# moved by Tab, PAD pressed through the Action interface; and a clean exit when the window closes.
#   usage: tests/app/screen-reader.sh PATH_TO_STANDALONE_APP   (exit 77: skipped, a tool is missing)
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3 # the system's, which has Debian's pyatspi

if [ -z "${KELVO_APP_TEST_BUS:-}" ]; then
    for tool in dbus-run-session dbus-send /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd; do
        command -v "$tool" > /dev/null || { echo "SKIPPED: $tool is not installed (tools/install-packages installs it)"; exit 77; }
    done
    "$python" -c 'import pyatspi' 2> /dev/null || { echo "SKIPPED: python3-pyatspi is not installed (tools/install-packages installs it)"; exit 77; }
    # The accessibility bus keeps its settings in memory, never in the user's, and its socket in a
    # runtime folder of its own, where tests running side by side do not meet.
    runtime=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-a11y-test.XXXXXX")
    export KELVO_APP_TEST_BUS=1 GSETTINGS_BACKEND=memory XDG_RUNTIME_DIR=$runtime
    unset AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
    dbus-run-session -- bash "$0" "$@"
    status=$?
    rm -rf "$runtime"
    exit $status
fi

source "$here/session.sh"
need Xvfb jackd jack_lsp xdotool

# Sets a property of the accessibility bus's status (starting the bus when it is not yet running).
status() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status "string:$1" "variant:boolean:$2" > /dev/null || fail "the accessibility bus did not take $1=$2"
}
client() { KELVO_APP_WINDOW="${window:-}" "$python" "$here/screen-reader.py" "$@"; }

start_display
start_jack

step "with assistive technology off, the app stays off the accessibility bus"
status IsEnabled false
status ScreenReaderEnabled false
start_app
sleep 2 # time to ask the bus, and to be wrong
client absent || fail "the app exposed itself"

step "a screen reader starting finds it"
status ScreenReaderEnabled true
client present || fail "the app did not expose itself"

step "the controls, a knob, the step grid, the focus and PAD"
xdotool windowfocus --sync "$window" # Tab goes where the window system's focus is
client check || fail "the screen reader's checks"

step "assistive technology turned off takes the app off the bus, and turned on brings it back"
status ScreenReaderEnabled false
status IsEnabled false # which the bus turned on with the screen reader
client gone || fail "the app kept itself on the bus"
status ScreenReaderEnabled true
client present || fail "the app did not come back"
client controls || fail "the screen reader does not find the controls the second time"

step "the window closes cleanly with the screen reader on"
alive
quit_app
