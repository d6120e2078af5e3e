# One static library, `kelvo`, holds the JUCE modules and all of the system's own code. The
# plug-in, the tests, the benchmarks and the tools link it, so JUCE is compiled exactly once per
# build tree. The modules are compiled as an object library of their own only so that the
# project's files can use a precompiled header and warnings that JUCE's sources do not get.

set(KELVO_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_audio_basics juce_audio_formats
    juce_audio_processors juce_audio_devices juce_audio_utils juce_graphics juce_gui_basics
    juce_gui_extra)

add_library(kelvo_juce OBJECT)
if(KELVO_JUCE_SANITIZER_EXCEPTIONS)
    target_compile_options(kelvo_juce PRIVATE ${KELVO_JUCE_SANITIZER_EXCEPTIONS})
endif()

# The system libraries the modules need (ALSA, freetype, rt...), without the modules' sources,
# which only kelvo_juce compiles.
set(KELVO_JUCE_SYSTEM_LIBS)
foreach(module IN LISTS KELVO_JUCE_MODULES)
    target_link_libraries(kelvo_juce PRIVATE juce::${module})
    get_target_property(module_libs juce::${module} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS module_libs)
        if(lib MATCHES "^juce::pkgconfig_" OR NOT lib MATCHES "::|^juce_")
            list(APPEND KELVO_JUCE_SYSTEM_LIBS ${lib})
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES KELVO_JUCE_SYSTEM_LIBS)

target_link_libraries(kelvo_juce
    PUBLIC
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        PkgConfig::KELVO_CODECS)

target_compile_definitions(kelvo_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1)

add_library(kelvo STATIC $<TARGET_OBJECTS:kelvo_juce>)

# A plug-in binary exports only its entry points, never the JUCE or project symbols inside it.
set_target_properties(kelvo_juce kelvo PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN TRUE)

target_include_directories(kelvo
    PUBLIC
        "${CMAKE_CURRENT_SOURCE_DIR}/source"
        $<TARGET_PROPERTY:kelvo_juce,INCLUDE_DIRECTORIES>)

target_compile_definitions(kelvo PUBLIC $<TARGET_PROPERTY:kelvo_juce,COMPILE_DEFINITIONS>)

target_link_libraries(kelvo
    PUBLIC
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        PkgConfig::KELVO_CODECS
        PkgConfig::KELVO_ACCESS
        ${KELVO_JUCE_SYSTEM_LIBS}
        Threads::Threads
        ${CMAKE_DL_LIBS})

# The system's own code: every .cpp (and assembler file) under source/.
file(GLOB_RECURSE KELVO_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/source/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/source/*.S")
# source/standalone/ belongs to the standalone app's target alone, source/multi/ to the
# multi-output plug-in's binaries (cmake/Plugin.cmake).
list(FILTER KELVO_SOURCES EXCLUDE REGEX "/source/(standalone|multi)/")
target_sources(kelvo PRIVATE ${KELVO_SOURCES})
target_compile_options(kelvo PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra>)
target_precompile_headers(kelvo PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${CMAKE_CURRENT_SOURCE_DIR}/source/JuceHeaders.h>")

# Targets that run the system (plug-in, tests, benchmarks, command-line tools) link the library
# and the embedded resources (the static library `kelvo_resources`, when the build defines it).
function(kelvo_link_resources target)
    if(TARGET kelvo_resources)
        target_link_libraries(${target} PRIVATE kelvo kelvo_resources)
    endif()
endfunction()

# Build-time generators link the library without the resources they help to make.
function(kelvo_generator target)
    target_link_libraries(${target} PRIVATE kelvo)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra>)
    # The library's precompiled JUCE headers serve every target: one compiled per tree, not one
    # per executable (each is some 15 s of compiling and 300 MB of disk).
    # A header is reused only under the same code-generation flags: position-independent code and
    # hidden symbols as in the library (which the plug-in's shared objects link); executables are
    # still linked as PIEs by default.
    target_precompile_headers(${target} REUSE_FROM kelvo)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE OFF
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN TRUE)
    target_compile_options(${target} PRIVATE -fPIC)
endfunction()

function(kelvo_target target)
    kelvo_generator(${target})
    kelvo_link_resources(${target})
endfunction()
