#pragma once

// KELVO_CLONES before a function gives it a copy for processors with AVX2, picked when the
// program loads, beside the plain one; for loops the compiler vectorises, the AVX2 copy works on
// eight floats at a time instead of four. The pick is made by an ifunc resolver, which runs before
// ThreadSanitizer's runtime is up (a crash at start): that build has the plain copy only.
#if defined (__SANITIZE_THREAD__)
 #define KELVO_NO_CLONES 1
#elif defined (__has_feature)
 #if __has_feature (thread_sanitizer)
  #define KELVO_NO_CLONES 1
 #endif
#endif

#if defined (__x86_64__) && defined (__GNUC__) && defined (__ELF__) && ! defined (KELVO_NO_CLONES)
 #define KELVO_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define KELVO_CLONES
#endif
