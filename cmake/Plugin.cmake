# The plug-in: VST3, LV2 and a standalone app, all thin wrappers around `kelvo::Processor`.

set(KELVO_LV2_URI "https://dasko.audio/plugins/kelvo-lab")

if(NOT KELVO_PLUGIN_FORMATS)
    set(KELVO_PLUGIN_FORMATS VST3 LV2 Standalone)
endif()

# One plug-in of the system: its JUCE targets for `formats`, linked to the library, with the
# system's own layer around JUCE's LV2 wrapper and the LV2 bundle's completion.
function(kelvo_add_plugin target product code uri formats)
    juce_add_plugin(${target}
        PRODUCT_NAME "${product}"
        COMPANY_NAME "Dasko Audio"
        COMPANY_WEBSITE "https://dasko.audio"
        COMPANY_EMAIL "support@dasko.audio"
        VERSION 5.2.0
        PLUGIN_MANUFACTURER_CODE Dsko
        PLUGIN_CODE ${code}
        IS_SYNTH TRUE
        NEEDS_MIDI_INPUT TRUE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS TRUE
        VST3_CATEGORIES Instrument Drum
        LV2URI "${uri}"
        FORMATS ${formats}
        COPY_PLUGIN_AFTER_BUILD FALSE)

    # This JUCE ignores LV2URI and would use the bare product name, which LV2 hosts refuse.
    target_compile_definitions(${target} PUBLIC
        JucePlugin_LV2URI="${uri}"
        JUCE_VST3_CAN_REPLACE_VST2=0)

    # The entry point (createPluginFilter) lives in the library with the rest of the system.
    target_link_libraries(${target} PUBLIC kelvo)
    if(TARGET kelvo_resources)
        target_link_libraries(${target} PUBLIC kelvo_resources)
    endif()

    # The LV2 binary's entry points are the system's own layer around JUCE's LV2 wrapper
    # (source/core/Lv2Entry.cpp): JUCE's are renamed where its wrapper is compiled (in the other
    # formats' targets that file compiles to nothing), and the layer's, which live in the library,
    # are pulled into the LV2 binary.
    if(TARGET ${target}_LV2)
        target_link_options(${target}_LV2 PRIVATE "LINKER:--undefined=lv2_descriptor,--undefined=lv2ui_descriptor")

        # After JUCE's helper has written the bundle's description (its step comes first): the
        # presets' banks, and the maintainer's address as a mailto: IRI (tools/lv2/PresetBanks.cpp).
        if(NOT TARGET kelvo_lv2_banks)
            add_executable(kelvo_lv2_banks "${CMAKE_SOURCE_DIR}/tools/lv2/PresetBanks.cpp")
            set_target_properties(kelvo_lv2_banks PROPERTIES OUTPUT_NAME kelvo-lv2-banks)
            kelvo_target(kelvo_lv2_banks)
        endif()
        add_dependencies(${target}_LV2 kelvo_lv2_banks)
        add_custom_command(TARGET ${target}_LV2 POST_BUILD
            COMMAND kelvo_lv2_banks "$<TARGET_FILE_DIR:${target}_LV2>" "${uri}"
            VERBATIM)
    endif()

    # In a sanitizer tree the bundle takes the sanitizer's runtime from the program that loads it,
    # so it links with those symbols still undefined (JUCE links plug-ins with --no-undefined).
    if(KELVO_SANITIZER AND TARGET ${target}_VST3)
        target_link_options(${target}_VST3 PRIVATE -Wl,-z,undefs)
    endif()
endfunction()

set_property(SOURCE "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp" APPEND PROPERTY
    COMPILE_DEFINITIONS lv2_descriptor=kelvoJuceLv2Descriptor lv2ui_descriptor=kelvoJuceLv2UiDescriptor)

kelvo_add_plugin(KelvoLab "Kelvo Lab" Kvlb "${KELVO_LV2_URI}" "${KELVO_PLUGIN_FORMATS}")

# "Kelvo Lab Multi": the same system with 15 more stereo outputs to which tracks can be routed, as
# a plug-in of its own (its own code and URI) so that "Kelvo Lab" stays exactly as hosts know it.
# Its binaries link the same library; only JUCE's thin wrapper sources and the entry point
# (source/multi/MultiEntry.cpp) are compiled for them. No standalone app: that keeps one output.
set(KELVO_MULTI_LV2_URI "https://dasko.audio/plugins/kelvo-lab-multi")
set(KELVO_MULTI_FORMATS ${KELVO_PLUGIN_FORMATS})
list(FILTER KELVO_MULTI_FORMATS INCLUDE REGEX "^(VST3|LV2)$")
if(KELVO_MULTI_FORMATS)
    kelvo_add_plugin(KelvoLabMulti "Kelvo Lab Multi" Kvlm "${KELVO_MULTI_LV2_URI}" "${KELVO_MULTI_FORMATS}")
    foreach(format IN LISTS KELVO_MULTI_FORMATS)
        target_sources(KelvoLabMulti_${format} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/source/multi/MultiEntry.cpp")
    endforeach()
endif()
set(KELVO_MULTI_VST3_BUNDLE "${CMAKE_BINARY_DIR}/KelvoLabMulti_artefacts/${CMAKE_BUILD_TYPE}/VST3/Kelvo Lab Multi.vst3")
set(KELVO_MULTI_LV2_BUNDLE "${CMAKE_BINARY_DIR}/KelvoLabMulti_artefacts/${CMAKE_BUILD_TYPE}/LV2/Kelvo Lab Multi.lv2")

# The standalone app's own code: what reaches into the framework's standalone wrapper.
if(TARGET KelvoLab_Standalone)
    target_sources(KelvoLab_Standalone PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/source/standalone/StandaloneDevices.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/source/standalone/StandaloneJackClock.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/source/standalone/StandaloneState.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/source/standalone/StateKeeper.cpp")
endif()

set(KELVO_VST3_BUNDLE "${CMAKE_BINARY_DIR}/KelvoLab_artefacts/${CMAKE_BUILD_TYPE}/VST3/Kelvo Lab.vst3")
set(KELVO_LV2_BUNDLE "${CMAKE_BINARY_DIR}/KelvoLab_artefacts/${CMAKE_BUILD_TYPE}/LV2/Kelvo Lab.lv2")

# The standalone app plays through JACK (or PipeWire's JACK) as well as ALSA. JUCE opens libjack
# when the app starts, so building needs only JACK's headers (tools/packages/build.txt); the define
# goes on the one module source that reads it, so the rest of JUCE's objects stay as they are.
find_path(KELVO_JACK_INCLUDE_DIR jack/jack.h)
if(NOT KELVO_JACK_INCLUDE_DIR)
    message(FATAL_ERROR "JACK's headers are missing (Debian: libjack-jackd2-dev; tools/install-packages installs it)")
endif()
set_property(SOURCE "${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp" APPEND PROPERTY
    COMPILE_DEFINITIONS JUCE_JACK=1 "JUCE_JACK_CLIENT_NAME=\"Kelvo Lab\"")
if(NOT KELVO_JACK_INCLUDE_DIR STREQUAL "/usr/include")
    set_property(SOURCE "${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp" APPEND PROPERTY
        INCLUDE_DIRECTORIES "${KELVO_JACK_INCLUDE_DIR}")
endif()
