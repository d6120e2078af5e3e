# What `cmake --install` and the Debian package (tools/package, made with CPack) hold: the VST3 and
# LV2 bundles of both plug-ins in lib/vst3 and lib/lv2, the standalone app as bin/kelvo-lab with its desktop entry,
# icons and AppStream metainfo, kelvo-render with its man page, and the licences and notices in
# share/doc/kelvo-lab.

set(KELVO_LINUX_RESOURCES "${CMAKE_SOURCE_DIR}/resources/linux")
set(KELVO_APP_ID audio.dasko.KelvoLab)
set(KELVO_ARTEFACTS "${CMAKE_BINARY_DIR}/KelvoLab_artefacts/${CMAKE_BUILD_TYPE}")

# The icon in the theme's sizes, rendered from its SVG picture.
add_executable(kelvo_icons "${CMAKE_SOURCE_DIR}/tools/icons/IconMain.cpp")
kelvo_generator(kelvo_icons)
set(KELVO_ICON_SIZES 16 22 24 32 48 64 128 256)
set(KELVO_ICON_DIR "${CMAKE_BINARY_DIR}/icons")
add_custom_command(OUTPUT "${KELVO_ICON_DIR}/256x256/${KELVO_APP_ID}.png"
    COMMAND kelvo_icons "${KELVO_LINUX_RESOURCES}/${KELVO_APP_ID}.svg" "${KELVO_ICON_DIR}" ${KELVO_ICON_SIZES}
    DEPENDS kelvo_icons "${KELVO_LINUX_RESOURCES}/${KELVO_APP_ID}.svg"
    COMMENT "Rendering the app's icons")
add_custom_target(kelvo_icon_pictures ALL DEPENDS "${KELVO_ICON_DIR}/256x256/${KELVO_APP_ID}.png")

# Man pages, compressed as Debian installs them (no name or date in the gzip header).
set(KELVO_MAN_DIR "${CMAKE_BINARY_DIR}/man")
set(KELVO_MAN_PAGES)
foreach(page kelvo-lab.1 kelvo-render.1)
    add_custom_command(OUTPUT "${KELVO_MAN_DIR}/${page}.gz"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${KELVO_MAN_DIR}"
        COMMAND gzip -9 -n -c "${KELVO_LINUX_RESOURCES}/${page}" > "${KELVO_MAN_DIR}/${page}.gz"
        DEPENDS "${KELVO_LINUX_RESOURCES}/${page}")
    list(APPEND KELVO_MAN_PAGES "${KELVO_MAN_DIR}/${page}.gz")
endforeach()
add_custom_target(kelvo_man_pages ALL DEPENDS ${KELVO_MAN_PAGES})

# The package's changelog, compressed the same way.
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/doc/changelog.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/doc"
    COMMAND gzip -9 -n -c "${KELVO_LINUX_RESOURCES}/changelog" > "${CMAKE_BINARY_DIR}/doc/changelog.gz"
    DEPENDS "${KELVO_LINUX_RESOURCES}/changelog")
add_custom_target(kelvo_changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/doc/changelog.gz")

if(TARGET KelvoLab_VST3)
    install(DIRECTORY "${KELVO_VST3_BUNDLE}" DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)
endif()
if(TARGET KelvoLab_LV2)
    install(DIRECTORY "${KELVO_LV2_BUNDLE}" DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS)
endif()
# "Kelvo Lab Multi", the multi-output plug-in, beside it.
if(TARGET KelvoLabMulti_VST3)
    install(DIRECTORY "${KELVO_MULTI_VST3_BUNDLE}" DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)
endif()
if(TARGET KelvoLabMulti_LV2)
    install(DIRECTORY "${KELVO_MULTI_LV2_BUNDLE}" DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS)
endif()
if(TARGET KelvoLab_Standalone)
    install(PROGRAMS "${KELVO_ARTEFACTS}/Standalone/Kelvo Lab" DESTINATION bin RENAME kelvo-lab)
endif()
install(TARGETS kelvo_render RUNTIME DESTINATION bin)

install(FILES "${KELVO_LINUX_RESOURCES}/${KELVO_APP_ID}.desktop" DESTINATION share/applications)
install(FILES "${KELVO_LINUX_RESOURCES}/${KELVO_APP_ID}.metainfo.xml" DESTINATION share/metainfo)
install(FILES "${KELVO_LINUX_RESOURCES}/${KELVO_APP_ID}.svg" DESTINATION share/icons/hicolor/scalable/apps)
foreach(size IN LISTS KELVO_ICON_SIZES)
    install(FILES "${KELVO_ICON_DIR}/${size}x${size}/${KELVO_APP_ID}.png"
        DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${KELVO_MAN_PAGES} DESTINATION share/man/man1)
install(FILES "${KELVO_LINUX_RESOURCES}/copyright" "${CMAKE_BINARY_DIR}/doc/changelog.gz" DESTINATION share/doc/kelvo-lab)

# Installed programs and plug-ins carry no symbol tables (the bundles export only their entry points).
install(CODE [[
    file(GLOB_RECURSE kelvo_installed_objects
        "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/vst3/*.so" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/lv2/*.so")
    list(APPEND kelvo_installed_objects
        "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/kelvo-lab" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/kelvo-render")
    foreach(object IN LISTS kelvo_installed_objects)
        if(EXISTS "${object}")
            execute_process(COMMAND strip --strip-unneeded --remove-section=.comment --remove-section=.note "${object}")
        endif()
    endforeach()
]])

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvo-lab)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Dasko Audio <support@dasko.audio>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Dasko Audio <support@dasko.audio>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://dasko.audio")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "percussion groovebox: VST3 and LV2 instrument and standalone app")
set(CPACK_PACKAGE_DESCRIPTION "Kelvo Lab is a drum groovebox with a sound library of its own,
factory grooves, a step sequencer of up to 256 tracks by 1,024 steps,
performance pads, audio tracks, six send effects with a master stage, rhythm
generators and MIDI drag-out. It runs as a VST3 and LV2 instrument in a DAW
and as a standalone app on JACK or ALSA; kelvo-render renders grooves and
presets to audio without a host.")
# Dependencies come from what the binaries link; JUCE opens the X11 libraries itself when a window
# opens, so those are named here. JACK is opened the same way and is optional (ALSA otherwise).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2 | pipewire-jack")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Most of the size is the embedded sound library, already compressed: gzip makes the package in a
# fraction of xz's time at nearly the same size.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)

# The package's own check (tests/package): made with CPack from this tree, then its files, control
# fields, desktop entry, metainfo and lintian. The release tree only: the sanitizer trees' binaries
# are not what is shipped.
if(KELVO_TESTS AND NOT KELVO_SANITIZER)
    add_test(NAME package COMMAND bash "${CMAKE_SOURCE_DIR}/tests/package/check.sh" "${CMAKE_BINARY_DIR}")
    set_tests_properties(package PROPERTIES LABELS package SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
