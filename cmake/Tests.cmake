# One test executable per folder of tests/ (mirroring source/), each linking the shared library,
# so the tests exercise exactly the code the plug-in ships. Every test runs through ctest.

find_package(GTest REQUIRED)

# Sanitizer trees may build only some areas (e.g. the concurrency tests of core under TSan).
set(KELVO_TEST_AREAS "" CACHE STRING "Test areas to build (folders of tests/); empty builds all")

# Test areas whose tests open real windows.
set(KELVO_WINDOW_TEST_AREAS core editor surface grid host lv2)

set(KELVO_TEST_MAIN "${CMAKE_CURRENT_SOURCE_DIR}/tests/TestMain.cpp")

# Areas whose tests drive real windows through the keyboard focus; ctest runs them one at a time.
set(KELVO_FOCUS_AREAS editor surface grid)

# The LV2 test hosts the built bundle on lilv (tools/packages/lv2.txt installs it).
pkg_check_modules(KELVO_LILV IMPORTED_TARGET lilv-0 lv2)

file(GLOB KELVO_TEST_DIRS LIST_DIRECTORIES TRUE "${CMAKE_CURRENT_SOURCE_DIR}/tests/*")
foreach(dir IN LISTS KELVO_TEST_DIRS)
    if(NOT IS_DIRECTORY "${dir}")
        continue()
    endif()
    get_filename_component(area "${dir}" NAME)
    if(area STREQUAL "host" AND NOT TARGET KelvoLab_VST3)
        continue() # the host test needs the built bundle
    endif()
    if(area STREQUAL "lv2" AND NOT (TARGET KelvoLab_LV2 AND KELVO_LILV_FOUND))
        continue() # so does the LV2 test, and lilv
    endif()
    if(KELVO_TEST_AREAS AND NOT area IN_LIST KELVO_TEST_AREAS)
        continue()
    endif()
    if(area STREQUAL "content" AND KELVO_PREBUILT_RESOURCES)
        continue() # the library's own tests run in the tree that built it
    endif()
    # The editor area keeps its tests in sub-folders that mirror its sources (ui, panels); other
    # areas' sub-folders hold fixtures or programs of their own (the fuzz targets).
    if(area STREQUAL "editor")
        file(GLOB_RECURSE area_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    else()
        file(GLOB area_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    endif()
    if(NOT area_sources)
        continue()
    endif()
    if(area STREQUAL "standalone")
        # The standalone app's own logic that needs no app (its target alone compiles the rest).
        list(APPEND area_sources "${CMAKE_CURRENT_SOURCE_DIR}/source/standalone/StateKeeper.cpp")
    endif()
    set(target "kelvo_tests_${area}")
    add_executable(${target} ${area_sources} "${KELVO_TEST_MAIN}")
    kelvo_target(${target})
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    target_link_libraries(${target} PRIVATE GTest::gtest)
    target_compile_definitions(${target} PRIVATE
        KELVO_VST3_BUNDLE="${KELVO_VST3_BUNDLE}"
        KELVO_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        KELVO_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # One ctest entry per area: expensive shared fixtures (the full sound bank) are then built
    # once per executable rather than once per test case.
    if(area IN_LIST KELVO_WINDOW_TEST_AREAS)
        # Each on a display of its own (see the script), so that they can run side by side.
        add_test(NAME ${area} COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/tests/own-display.sh" $<TARGET_FILE:${target}> --gtest_brief=1)
    else()
        add_test(NAME ${area} COMMAND ${target} --gtest_brief=1)
    endif()
    set(asan_options "detect_leaks=1:abort_on_error=0")
    if(area STREQUAL "host")
        # The host test holds two copies of the system, its own and the loaded bundle's, each with
        # its symbols hidden: the same names in two modules are not one definition broken.
        string(APPEND asan_options ":detect_odr_violation=0")
    endif()
    set(environment "ASAN_OPTIONS=${asan_options}"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/sanitizers/ubsan.supp"
        "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
    if(KELVO_SANITIZER AND area IN_LIST KELVO_WINDOW_TEST_AREAS)
        # JUCE opens the X libraries itself and closes them at exit, which leaves what they still
        # hold to a leak check that can no longer name them; loaded with the program they stay.
        list(APPEND environment "LD_PRELOAD=libX11.so.6:libXext.so.6:libXcursor.so.1:libXinerama.so.1:libXrandr.so.2")
    endif()
    set_tests_properties(${area} PROPERTIES LABELS "${area}" ENVIRONMENT "${environment}")
    # These areas' window tests take the display's keyboard focus (clicks, keys, Tab), which
    # another of them running at the same time on the same display would take away.
    if(area IN_LIST KELVO_FOCUS_AREAS)
        set_tests_properties(${area} PROPERTIES RESOURCE_LOCK keyboard_focus)
    endif()
endforeach()

# The host test loads the built bundle, so the bundle must exist before the tests run. It counts
# the plug-in's heap calls with the interposer of the core tests, which the loaded bundle reaches
# only when the executable exports it.
if(TARGET kelvo_tests_host)
    add_dependencies(kelvo_tests_host KelvoLab_VST3 KelvoLabMulti_VST3)
    target_compile_definitions(kelvo_tests_host PRIVATE KELVO_MULTI_VST3_BUNDLE="${KELVO_MULTI_VST3_BUNDLE}")
    target_sources(kelvo_tests_host PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests/core/AllocationCounter.cpp")
    set_target_properties(kelvo_tests_host PROPERTIES ENABLE_EXPORTS ON)
endif()

# The LV2 test loads the built LV2 bundle through lilv.
if(TARGET kelvo_tests_lv2)
    add_dependencies(kelvo_tests_lv2 KelvoLab_LV2 KelvoLabMulti_LV2)
    target_link_libraries(kelvo_tests_lv2 PRIVATE PkgConfig::KELVO_LILV)
    target_compile_definitions(kelvo_tests_lv2 PRIVATE KELVO_LV2_BUNDLE="${KELVO_LV2_BUNDLE}"
        KELVO_MULTI_LV2_BUNDLE="${KELVO_MULTI_LV2_BUNDLE}")
endif()

# A real host: Ardour's headless tool loads the multi-output plug-in's bundles (skipped without it).
if(TARGET KelvoLabMulti_VST3 AND TARGET KelvoLabMulti_LV2)
    add_test(NAME ardour-multi-outputs COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/tests/ardour/multi-outputs.sh"
        "${KELVO_MULTI_VST3_BUNDLE}" "${KELVO_MULTI_LV2_BUNDLE}")
    set_tests_properties(ardour-multi-outputs PROPERTIES LABELS ardour SKIP_RETURN_CODE 77 TIMEOUT 800)
    # And plays a kick routed to "Out 2" onto a track of its own (kelvo-render saves the program).
    if(TARGET kelvo_render)
        add_test(NAME ardour-routed-kick COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/tests/ardour/routed-kick.sh"
            "${KELVO_MULTI_VST3_BUNDLE}" "${KELVO_MULTI_LV2_BUNDLE}" "$<TARGET_FILE:kelvo_render>")
        set_tests_properties(ardour-routed-kick PROPERTIES LABELS ardour SKIP_RETURN_CODE 77 TIMEOUT 600)
    endif()
endif()

# The command-line tests run the built tools.
if(TARGET kelvo_tests_tools AND TARGET kelvo_render)
    add_dependencies(kelvo_tests_tools kelvo_render)
endif()

# The standalone app's tests (tests/app, scripts): the built app on a virtual display and a dummy
# JACK server of their own, driven with xdotool. Only trees that build the plug-in have them.
# They run one at a time: all JACK servers of a user share one registry in /dev/shm, and where
# session.sh cannot give a run a /dev/shm of its own (a chroot refuses the namespaces), one
# server starting or stopping makes another test's clients fail to join theirs.
if(TARGET KelvoLab_Standalone)
    set(KELVO_STANDALONE_APP "${CMAKE_BINARY_DIR}/KelvoLab_artefacts/${CMAKE_BUILD_TYPE}/Standalone/Kelvo Lab")
    foreach(script jack-output click-through keeps-work screen-reader)
        add_test(NAME app-${script} COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/tests/app/${script}.sh" "${KELVO_STANDALONE_APP}")
        set_tests_properties(app-${script} PROPERTIES LABELS app SKIP_RETURN_CODE 77 TIMEOUT 300 RESOURCE_LOCK jack_registry)
    endforeach()
endif()

# The JACK transport tests listen to the app's output with a client of their own.
if(TARGET KelvoLab_Standalone)
    find_library(KELVO_JACK_LIBRARY jack)
    if(KELVO_JACK_LIBRARY)
        add_executable(kelvo_jack_probe "${CMAKE_CURRENT_SOURCE_DIR}/tests/app/probe/JackProbe.cpp")
        set_target_properties(kelvo_jack_probe PROPERTIES OUTPUT_NAME kelvo-jack-probe)
        target_link_libraries(kelvo_jack_probe PRIVATE "${KELVO_JACK_LIBRARY}" Threads::Threads)
        foreach(script jack-transport jack-master)
            add_test(NAME app-${script} COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/tests/app/${script}.sh"
                "${KELVO_STANDALONE_APP}" "$<TARGET_FILE:kelvo_jack_probe>")
            set_tests_properties(app-${script} PROPERTIES LABELS app SKIP_RETURN_CODE 77 TIMEOUT 300 RESOURCE_LOCK jack_registry)
        endforeach()
    endif()
endif()

# The manual names its pictures (docs/manual.md; tools/screenshot makes them): each must be there.
if(NOT KELVO_TEST_AREAS OR "docs" IN_LIST KELVO_TEST_AREAS)
    add_test(NAME manual-pictures COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/tests/docs/manual-pictures.sh" "${CMAKE_CURRENT_SOURCE_DIR}")
    set_tests_properties(manual-pictures PROPERTIES LABELS docs)
endif()
