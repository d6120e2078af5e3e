# The plug-in: VST3, LV2 and a standalone app, all thin wrappers around `kelvo::Processor`.

juce_add_plugin(KelvoLab
    PRODUCT_NAME "Kelvo Lab"
    COMPANY_NAME "Dasko Audio"
    COMPANY_WEBSITE "https://dasko.audio"
    VERSION 5.2.0
    PLUGIN_MANUFACTURER_CODE Dsko
    PLUGIN_CODE Kvlb
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Instrument Drum
    LV2URI "https://dasko.audio/plugins/kelvo-lab"
    FORMATS VST3 LV2 Standalone
    COPY_PLUGIN_AFTER_BUILD FALSE)

# This JUCE ignores LV2URI and would use the bare product name, which LV2 hosts refuse.
target_compile_definitions(KelvoLab PUBLIC
    JucePlugin_LV2URI="https://dasko.audio/plugins/kelvo-lab"
    JUCE_VST3_CAN_REPLACE_VST2=0)

# The entry point (createPluginFilter) lives in the library with the rest of the system.
target_link_libraries(KelvoLab PUBLIC kelvo)
if(TARGET kelvo_resources)
    target_link_libraries(KelvoLab PUBLIC kelvo_resources)
endif()

set(KELVO_VST3_BUNDLE "${CMAKE_BINARY_DIR}/KelvoLab_artefacts/${CMAKE_BUILD_TYPE}/VST3/Kelvo Lab.vst3")
set(KELVO_LV2_BUNDLE "${CMAKE_BINARY_DIR}/KelvoLab_artefacts/${CMAKE_BUILD_TYPE}/LV2/Kelvo Lab.lv2")
