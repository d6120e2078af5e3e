# Sanitizer builds of the test suite: KELVO_SANITIZER=address (AddressSanitizer with
# UndefinedBehaviorSanitizer) or thread (ThreadSanitizer). Everything, JUCE included, is
# instrumented; such trees build the tests only, at -O1 with line tables for readable reports.

set(KELVO_SANITIZER "" CACHE STRING "Sanitizer build: address or thread (empty for none)")

if(KELVO_SANITIZER STREQUAL "address")
    set(KELVO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    # JUCE's FLAC reader shifts negative values left (well defined in practice, undefined in
    # the language); that one check is left out for the JUCE modules only, never for our code.
    # Out-of-bounds indexing in the modules is reported and stops the test unless it is one of
    # JUCE's own listed in tests/sanitizers/ubsan.supp (a suppression needs a recoverable check).
    set(KELVO_JUCE_SANITIZER_EXCEPTIONS -fno-sanitize=shift-base -fsanitize-recover=bounds)
elseif(KELVO_SANITIZER STREQUAL "thread")
    set(KELVO_SANITIZER_FLAGS -fsanitize=thread)
elseif(NOT KELVO_SANITIZER STREQUAL "")
    message(FATAL_ERROR "KELVO_SANITIZER must be address, thread or empty")
endif()

if(KELVO_SANITIZER_FLAGS)
    add_compile_options(${KELVO_SANITIZER_FLAGS} -g1)
    add_link_options(${KELVO_SANITIZER_FLAGS})
    set(CMAKE_CXX_FLAGS_RELEASE "-O1 -DNDEBUG")
    set(CMAKE_C_FLAGS_RELEASE "-O1 -DNDEBUG")
    # The plug-in as a VST3 bundle only, for the host tests.
    set(KELVO_PLUGIN_FORMATS VST3)
    set(KELVO_BENCHMARKS OFF CACHE BOOL "" FORCE)
endif()
