#pragma once

// Marks the stretch that callgrind counts when a benchmark runs under it. Valgrind's header is on
// developer machines only; without it the marks do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif
