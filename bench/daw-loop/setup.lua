-- Makes a session with one MIDI track playing the plug-in (KELVO_FORMAT vst3 or lv2) on its
-- program KELVO_PROGRAM, and a range KELVO_LOOP_START..KELVO_LOOP_END (samples) that the driver
-- turns into the loop. Run by the session tool's Lua interpreter on a JACK server.
local dir, rate = os.getenv ("KELVO_SESSION"), tonumber (os.getenv ("KELVO_RATE"))
local lv2 = os.getenv ("KELVO_FORMAT") == "lv2"

AudioEngine:set_backend ("JACK", "", "")
assert (AudioEngine:start (false) == 0, "the engine did not start")
create_session (dir, "loop", rate)

local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
                                       ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, ARDOUR.PluginInfo (),
                                       nil, nil, 1, "Drums", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true, false)
local processor = ARDOUR.LuaAPI.new_plugin (Session, lv2 and "https://dasko.audio/plugins/kelvo-lab" or "Kelvo Lab",
                                            lv2 and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3, "")
assert (not processor:isnil (), "the plug-in was not found")
tracks:front ():add_processor_by_index (processor, 0, nil, true)

local plugin = processor:to_insert ():plugin (0)
local preset = plugin:preset_by_label (os.getenv ("KELVO_PROGRAM"))
assert (preset and plugin:load_preset (preset), "the program did not load")

Session:locations ():add_range (Temporal.timepos_t (tonumber (os.getenv ("KELVO_LOOP_START"))),
                                Temporal.timepos_t (tonumber (os.getenv ("KELVO_LOOP_END"))))
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("KELVO setup done")
