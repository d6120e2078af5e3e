# The groove catalogues of the factory programs ("performances.json", "genre-bases.json") are
# written at build time by tools/grooves, after the sound library's catalogues (target
# `kelvo_content`, when the build has it), so that kits can use every sound of the library. The
# generator runs on every build but rewrites a file only when its content changes.

if(KELVO_PREBUILT_RESOURCES)
    add_custom_target(kelvo_grooves) # the groove catalogues came with the prebuilt resources
    return()
endif()

if(NOT DEFINED KELVO_GENERATED_RESOURCE_DIR)
    set(KELVO_GENERATED_RESOURCE_DIR "${CMAKE_BINARY_DIR}/resources")
endif()

file(GLOB KELVO_GROOVE_GENERATOR_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tools/grooves/*.cpp")
add_executable(kelvo_groove_generator ${KELVO_GROOVE_GENERATOR_SOURCES})
kelvo_generator(kelvo_groove_generator)

set(KELVO_GROOVE_FILES
    "${KELVO_GENERATED_RESOURCE_DIR}/performances.json"
    "${KELVO_GENERATED_RESOURCE_DIR}/genre-bases.json")

add_custom_target(kelvo_grooves ALL
    COMMAND kelvo_groove_generator
        --output "${KELVO_GENERATED_RESOURCE_DIR}"
        --catalogues "${KELVO_GENERATED_RESOURCE_DIR}"
    BYPRODUCTS ${KELVO_GROOVE_FILES}
    COMMENT "Writing the groove catalogues"
    VERBATIM)

if(TARGET kelvo_content)
    add_dependencies(kelvo_grooves kelvo_content)
endif()

list(APPEND KELVO_GENERATED_RESOURCES ${KELVO_GROOVE_FILES})

