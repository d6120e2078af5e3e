# One benchmark executable per file of bench/; they are built with the project and run by hand
# (they measure speed, which a shared, noisy CI machine cannot judge).

find_package(benchmark REQUIRED)

file(GLOB KELVO_BENCH_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp")
foreach(source IN LISTS KELVO_BENCH_SOURCES)
    get_filename_component(name "${source}" NAME_WE)
    set(target "kelvo_bench_${name}")
    add_executable(${target} "${source}")
    kelvo_target(${target})
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/bench" "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    target_link_libraries(${target} PRIVATE benchmark::benchmark)
endforeach()

# The hosted-block and start-up benchmarks load the built VST3 bundle.
foreach(target IN ITEMS kelvo_bench_hosted kelvo_bench_startup)
    if(TARGET ${target})
        if(TARGET KelvoLab_VST3)
            add_dependencies(${target} KelvoLab_VST3)
        endif()
        target_compile_definitions(${target} PRIVATE KELVO_VST3_BUNDLE="${KELVO_VST3_BUNDLE}")
    endif()
endforeach()

# The state keeper's benchmark measures the standalone app's own code, which only its target and
# this executable compile.
if(TARGET kelvo_bench_keeper)
    target_sources(kelvo_bench_keeper PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/source/standalone/StateKeeper.cpp")
endif()
