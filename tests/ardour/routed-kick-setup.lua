-- Makes the session of routed-kick.sh: for each format a MIDI track "Drums <format>" playing
-- "Kelvo Lab Multi" with all its outputs (strict I/O off: one track output per plug-in output),
-- and two audio tracks recording what the plug-in's Main ("Main <format>", track outputs 1/2)
-- and Out 2 ("Kick <format>", track outputs 3/4) deliver. The LV2 plug-in loads the preset
-- KELVO_PRESET; the VST3 one gets its state in the session file afterwards.
local dir, label = os.getenv ("KELVO_SESSION"), os.getenv ("KELVO_PRESET")
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (AudioEngine:start (false) == 0, "the engine did not start")
assert (create_session (dir, "routed", 48000), "the session was not made")
Session:cfg ():set_native_file_header_format (ARDOUR.HeaderFormat.WAVE)

local audio = ARDOUR.DataType ("audio")
local function recorder (name, from, first)
  local t = Session:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal,
                                     false, true):front ()
  t:input ():disconnect_all (nil)
  for c = 0, 1 do
    assert (t:input ():audio (c):connect (from:output ():audio (first + c):name ()) == 0, "no connection to " .. name)
  end
  t:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
end

for _, kind in ipairs ({ { ARDOUR.PluginType.VST3, "Kelvo Lab Multi", "VST3" },
                         { ARDOUR.PluginType.LV2, "https://dasko.audio/plugins/kelvo-lab-multi", "LV2" } }) do
  local info = ARDOUR.LuaAPI.new_plugin_info (kind[2], kind[1])
  assert (not info:isnil (), "Ardour does not find the " .. kind[3] .. " plug-in")
  local t = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (audio, 2), false,
                                    info, nil, nil, 1, "Drums " .. kind[3], ARDOUR.PresentationInfo.max_order,
                                    ARDOUR.TrackMode.Normal, true):front ()
  print ("OUTPUTS " .. kind[3] .. " " .. t:n_outputs ():n_audio ())
  -- The track's panner does not keep channel N on output N; bypassed, output N carries channel N.
  t:panner_shell ():set_bypassed (true)
  if kind[3] == "LV2" then
    local plugin = t:nth_plugin (0):to_insert ():plugin (0)
    local preset = plugin:preset_by_label (label)
    assert (preset and plugin:load_preset (preset), "the LV2 plug-in did not load the preset")
  end
  recorder ("Main " .. kind[3], t, 0)
  recorder ("Kick " .. kind[3], t, 2)
end

Session:save_state ("", false, false, false, false, false)
print ("KELVO setup done")
close_session ()
