# Sourced by the Ardour checks: skips (exit 77) where Ardour's headless Lua tool or its VST3
# scanner is missing, else makes a work folder with a home of its own ($work, $HOME) into which
# the "Kelvo Lab Multi" bundles are copied, the VST3 one scanned as Ardour needs.
#   kelvo_ardour_home VST3_BUNDLE LV2_BUNDLE
kelvo_ardour_home() {
    lua=$(command -v ardour7-lua) || { echo "SKIPPED: ardour7-lua is missing"; exit 77; }
    local scanner=/usr/lib/ardour7/ardour-vst3-scanner
    [ -x "$scanner" ] || { echo "SKIPPED: Ardour's VST3 scanner is missing"; exit 77; }

    work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-ardour.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    export HOME="$work/home"
    mkdir -p "$HOME/.vst3" "$HOME/.lv2"
    cp -R "$1" "$HOME/.vst3/" && cp -R "$2" "$HOME/.lv2/"
    local bundle="$HOME/.vst3/$(basename "$1")"
    # Ardour takes a scan only when the module is older than its cache file.
    find "$bundle" -name '*.so' -exec touch -d '1 minute ago' {} +
    LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f "$bundle" > "$work/scan.log" 2>&1 \
        || { cat "$work/scan.log"; echo "FAIL: Ardour's scanner does not take the VST3 bundle"; exit 1; }
}
