#!/usr/bin/env bash
# A real host: Ardour 7's headless Lua tool loads "Kelvo Lab Multi" as VST3 and as LV2 on a MIDI
# track of a new session and reports the plug-in's output channels (32 for both), from a home
# folder of its own into which the bundles are copied (and the VST3 one scanned, as Ardour needs).
#   usage: tests/ardour/multi-outputs.sh VST3_BUNDLE LV2_BUNDLE
set -uo pipefail
vst3=${1:?usage: $0 VST3_BUNDLE LV2_BUNDLE}
lv2=${2:?usage: $0 VST3_BUNDLE LV2_BUNDLE}
source "$(dirname "$0")/home.sh"
kelvo_ardour_home "$vst3" "$lv2"

cat > "$work/check.lua" << LUA
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start (false)
assert (create_session ("$work/session", "session", 48000))
for _, kind in ipairs ({ { ARDOUR.PluginType.VST3, "Kelvo Lab Multi", "VST3" },
                         { ARDOUR.PluginType.LV2, "https://dasko.audio/plugins/kelvo-lab-multi", "LV2" } }) do
  local info = ARDOUR.LuaAPI.new_plugin_info (kind[2], kind[1])
  if info:isnil () then print ("MISSING " .. kind[3]) else
    local midi = ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1)
    local tracks = Session:new_midi_track (midi, ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, info, nil, nil, 1,
                                           kind[3], ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
    for t in tracks:iter () do
      print ("OUTPUTS " .. kind[3] .. " " .. t:nth_plugin (0):to_insert ():natural_output_streams ():n_audio ())
    end
  end
end
Session:save_state ("", false, false, false, false, false)
close_session ()
LUA

# Ardour's tool can crash in its own code at close; what it printed before counts.
for attempt in 1 2 3; do
    timeout 250 "$lua" "$work/check.lua" > "$work/run.log" 2>&1
    grep -q '^OUTPUTS LV2' "$work/run.log" && break
done
failures=0
for format in VST3 LV2; do
    line=$(grep "^OUTPUTS $format " "$work/run.log")
    if [ "$line" = "OUTPUTS $format 32" ]; then echo "ok: Ardour sees 32 output channels of the $format plug-in"
    else echo "FAIL: Ardour reports '${line:-nothing}' for the $format plug-in"; failures=$((failures + 1)); fi
done
[ "$failures" -eq 0 ] || { tail -n 20 "$work/run.log"; exit 1; }
