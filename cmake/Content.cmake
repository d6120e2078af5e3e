# The embedded sound library, built from the project's own synthesis and from free recordings in
# Debian's archive (tools/packages/content.txt). The generator `kelvo_sounds` writes the catalogues
# and sample archives into ${CMAKE_BINARY_DIR}/resources; the target `kelvo_content` runs it
# whenever the generator's sources or the input manifest change. It uses up to 8 threads.

# A tree may embed the resources another tree built (the sanitizer trees reuse the release
# tree's), instead of building the library again with an instrumented generator.
set(KELVO_PREBUILT_RESOURCES "" CACHE PATH "Folder of resources built by another build tree")

if(KELVO_PREBUILT_RESOURCES)
    set(KELVO_GENERATED_RESOURCE_DIR "${KELVO_PREBUILT_RESOURCES}" CACHE INTERNAL "")
    file(GLOB KELVO_PREBUILT_FILES "${KELVO_PREBUILT_RESOURCES}/*.json" "${KELVO_PREBUILT_RESOURCES}/*.zip")
    list(APPEND KELVO_GENERATED_RESOURCES ${KELVO_PREBUILT_FILES})
    add_custom_target(kelvo_content)
    return()
endif()

set(KELVO_GENERATED_RESOURCE_DIR "${CMAKE_BINARY_DIR}/resources" CACHE INTERNAL "")

file(GLOB KELVO_CONTENT_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tools/content/*.cpp")
file(GLOB KELVO_CONTENT_HEADERS CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tools/content/*.h")
# The timbre table also describes the bank's synthesised sounds, so it follows their code.
file(GLOB KELVO_CONTENT_SYNTH_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/source/bank/DrumSynth.*" "${CMAKE_CURRENT_SOURCE_DIR}/source/bank/Normalisation.*")
add_executable(kelvo_sounds ${KELVO_CONTENT_SOURCES})
kelvo_generator(kelvo_sounds)

set(KELVO_CONTENT_MANIFEST "${CMAKE_CURRENT_SOURCE_DIR}/tools/content/manifest.json")
set(KELVO_CONTENT_NOTICE "${CMAKE_BINARY_DIR}/content/NOTICE")

set(kelvo_content_outputs
    "${KELVO_GENERATED_RESOURCE_DIR}/timbres.json"
    "${KELVO_GENERATED_RESOURCE_DIR}/acoustic.json"
    "${KELVO_GENERATED_RESOURCE_DIR}/expansion.json"
    "${KELVO_GENERATED_RESOURCE_DIR}/design.json")
foreach(stem_count IN ITEMS "acoustic;15" "design;22" "expansion;12")
    list(GET stem_count 0 stem)
    list(GET stem_count 1 count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(LENGTH "${i}" digits)
        if(digits EQUAL 1)
            set(i "0${i}")
        endif()
        list(APPEND kelvo_content_outputs "${KELVO_GENERATED_RESOURCE_DIR}/${stem}${i}.zip")
    endforeach()
endforeach()

list(APPEND KELVO_GENERATED_RESOURCES ${kelvo_content_outputs})

add_custom_command(
    OUTPUT ${kelvo_content_outputs} "${KELVO_CONTENT_NOTICE}"
    COMMAND kelvo_sounds
        --out "${KELVO_GENERATED_RESOURCE_DIR}"
        --manifest "${KELVO_CONTENT_MANIFEST}"
        --notice "${KELVO_CONTENT_NOTICE}"
        --work "${CMAKE_BINARY_DIR}/content/work"
    # The library's content follows from the generator's own sources and the manifest; relinking
    # the generator after an unrelated change elsewhere in the project does not rebuild it.
    DEPENDS ${KELVO_CONTENT_SOURCES} ${KELVO_CONTENT_HEADERS} ${KELVO_CONTENT_SYNTH_SOURCES} "${KELVO_CONTENT_MANIFEST}"
    COMMENT "Building the sound library"
    VERBATIM)

add_custom_target(kelvo_content ALL DEPENDS ${kelvo_content_outputs} "${KELVO_CONTENT_NOTICE}")

install(FILES "${KELVO_CONTENT_NOTICE}" DESTINATION share/doc/kelvo-lab RENAME NOTICE-sounds OPTIONAL)

# Two builds give the same bytes (a slower test: it builds the whole library again). Sanitizer
# trees, and trees that build only other test areas, leave it out.
if(KELVO_TESTS AND NOT KELVO_SANITIZER AND (NOT KELVO_TEST_AREAS OR "content" IN_LIST KELVO_TEST_AREAS))
    add_test(NAME content_reproducible
        COMMAND "${CMAKE_COMMAND}"
            -DGENERATOR=$<TARGET_FILE:kelvo_sounds>
            -DMANIFEST=${KELVO_CONTENT_MANIFEST}
            -DRESOURCES=${KELVO_GENERATED_RESOURCE_DIR}
            -DSCRATCH=${CMAKE_BINARY_DIR}/content/second-build
            -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/ContentCompare.cmake")
    set_tests_properties(content_reproducible PROPERTIES LABELS "content;slow" TIMEOUT 900)
endif()

# The content tests read the built library, so it must exist before they run. Tests.cmake defines
# their executable later, hence the deferred call.
function(kelvo_content_test_dependency)
    if(TARGET kelvo_tests_content)
        add_dependencies(kelvo_tests_content kelvo_content)
    endif()
endfunction()
cmake_language(DEFER CALL kelvo_content_test_dependency)
