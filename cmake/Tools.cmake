# Command-line tools that run the system: kelvo-render renders programs and presets offline.

add_executable(kelvo_render
    "${CMAKE_SOURCE_DIR}/tools/render/RenderMain.cpp"
    "${CMAKE_SOURCE_DIR}/tools/render/OfflineRender.cpp")
set_target_properties(kelvo_render PROPERTIES OUTPUT_NAME kelvo-render)
kelvo_target(kelvo_render)
