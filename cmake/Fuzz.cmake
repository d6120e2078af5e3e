# libFuzzer targets for the readers of untrusted input: the plug-in state (`Processor::restore`,
# which also opens preset files) and audio clip decoding (`ClipMedia::decode`). They exist only in
# the AddressSanitizer tree built by clang, where each runs as a ctest entry for a bounded time
# (label "fuzz") from the seed corpus in tests/fuzz/corpus/.
#
# Included at the end of the top CMakeLists: the flags below are directory-wide, so every target of
# the tree (JUCE included) gets the coverage instrumentation that guides the fuzzers.

if(NOT KELVO_SANITIZER STREQUAL "address" OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
endif()

string(APPEND CMAKE_C_FLAGS " -fsanitize=fuzzer-no-link")
string(APPEND CMAKE_CXX_FLAGS " -fsanitize=fuzzer-no-link")

# clang's UndefinedBehaviorSanitizer also checks enum values beyond the declared ones, which JUCE
# relies on by design (its numbered discrete channels, met while a WAV header is read). JUCE's own
# sources are spared that check (as they are the negative shifts, see Sanitizers.cmake); the
# system's code keeps it.
target_compile_options(kelvo_juce PRIVATE -fno-sanitize=enum)

set(KELVO_FUZZ_DIR "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz")

# kelvo_fuzz(NAME SOURCE SECONDS): builds tests/fuzz/targets/SOURCE as kelvo_fuzz_NAME and runs it
# as the ctest entry fuzz_NAME for SECONDS from the seeds in tests/fuzz/corpus/NAME. New inputs go
# to a corpus in the build tree (never into the sources); a failing input is saved there as
# fuzz/NAME-crash-... (or -timeout-, -oom-).
function(kelvo_fuzz name source seconds)
    set(target "kelvo_fuzz_${name}")
    add_executable(${target} "${KELVO_FUZZ_DIR}/targets/${source}")
    kelvo_target(${target})
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)

    set(work "${CMAKE_BINARY_DIR}/fuzz/${name}")
    file(MAKE_DIRECTORY "${work}")
    set(options -max_total_time=${seconds} -rss_limit_mb=3072 -timeout=60 -print_final_stats=1
                -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/${name}-)
    if(EXISTS "${KELVO_FUZZ_DIR}/corpus/${name}.dict")
        list(APPEND options -dict=${KELVO_FUZZ_DIR}/corpus/${name}.dict)
    endif()
    add_test(NAME fuzz_${name} COMMAND ${target} ${options} "${work}" "${KELVO_FUZZ_DIR}/corpus/${name}")
    math(EXPR limit "${seconds} * 3 + 120")
    set_tests_properties(fuzz_${name} PROPERTIES LABELS "fuzz" TIMEOUT ${limit}
        ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

kelvo_fuzz(restore RestoreFuzzer.cpp 60)
kelvo_fuzz(decode DecodeFuzzer.cpp 30)
