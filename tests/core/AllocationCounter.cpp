/*
 * Puts counting versions of the heap functions, operator new and delete, pthread_mutex_lock and
 * sched_yield in front of glibc's. A replacement checks a thread-local flag, adds to a shared
 * atomic counter when it is set, then forwards to glibc's internal entry point or the kernel.
 * AudioThreadScope raises and lowers that flag, while audioThreadCalls and resetAudioThreadCalls
 * read and clear the counters. In sanitizer builds the replacements are compiled out, so the
 * counters stay at zero.
 */
#include "AllocationCounter.h"

#if defined(__has_feature) // clang names its sanitizers this way
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  // The feature test needs its own nested #if: a preprocessor that lacks __has_feature cannot
  // parse the call, even after a false defined().
  #define KELVO_SANITIZED_BY_CLANG 1
 #endif
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(KELVO_SANITIZED_BY_CLANG)
 #define KELVO_COUNT_CALLS 0
#else
 #define KELVO_COUNT_CALLS 1
#endif

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
    // Constant-initialised, so malloc can read it without running any initialiser first.
    thread_local bool onAudioThread = false;
    // Shared by all marked threads, hence atomic, and ready before static constructors start
    // allocating.
    std::atomic<long> allocations { 0 }, frees { 0 }, locks { 0 }, yields { 0 };
}

namespace kelvo::testing
{
bool callsAreCounted() noexcept { return KELVO_COUNT_CALLS != 0; }

AudioThreadScope::AudioThreadScope() noexcept { onAudioThread = true; }
// Clears the flag instead of restoring an earlier value, so scopes on one thread must not nest. It
// must also run on the thread that created the scope.
AudioThreadScope::~AudioThreadScope() noexcept { onAudioThread = false; }

AudioThreadCalls audioThreadCalls() noexcept
{
    // Four separate loads, not one snapshot: let marked threads finish first if the numbers must
    // belong together.
    return { allocations.load(), frees.load(), locks.load(), yields.load() };
}

void resetAudioThreadCalls() noexcept
{
    allocations = 0;
    frees = 0;
    locks = 0;
    yields = 0;
}
} // namespace kelvo::testing

#if KELVO_COUNT_CALLS
// The replacements are exported even where symbols are hidden by default: a loaded plug-in bundle
// must reach them.
#pragma GCC visibility push(default)
// glibc's own entry points, which the replacements below forward to.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
    // Has no body here; the .symver line below binds the name to glibc's lock.
    int kelvoRealMutexLock (pthread_mutex_t*);
}
// Calling pthread_mutex_lock from its own replacement would recurse, so the real one is reached
// under its other name. GLIBC_2.2.5 is the x86-64 base symbol version; other architectures use
// different ones.
__asm__ (".symver kelvoRealMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");

namespace
{
    void countAllocation() noexcept
    {
        // Relaxed order is enough, as the counter publishes no other data.
        if (onAudioThread)
            allocations.fetch_add (1, std::memory_order_relaxed);
    }

    void countFree (void* p) noexcept
    {
        if (onAudioThread && p != nullptr)
            frees.fetch_add (1, std::memory_order_relaxed);
    }

    // Calls __libc_malloc, not malloc, so that one new counts once. Size 0 becomes 1 because
    // operator new must return a non-null pointer. The count comes first, so failed requests are
    // included.
    void* allocate (std::size_t size)
    {
        countAllocation();
        if (auto* p = __libc_malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        countAllocation();
        if (auto* p = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    // One path serves free and all deletes, since plain and aligned blocks alike come from glibc's
    // heap.
    void release (void* p) noexcept
    {
        countFree (p);
        __libc_free (p);
    }
}


//==================================================================================================
extern "C"
{
    void* malloc (std::size_t size)
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        countAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        // Counts one allocation and no free, even if the block moves or shrinks.
        countAllocation();
        return __libc_realloc (p, size);
    }

    void free (void* p)
    {
        release (p);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** out, std::size_t alignment, std::size_t size)
    {
        countAllocation();
        // The power-of-two test clears the lowest set bit: 32 & 31 is 0 and passes, 24 & 23 is 16
        // and fails. On EINVAL, *out stays untouched.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        *out = __libc_memalign (alignment, size);
        return *out != nullptr ? 0 : ENOMEM;
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        // Counted before locking, so an uncontended lock counts as much as one that waits.
        if (onAudioThread)
            locks.fetch_add (1, std::memory_order_relaxed);
        return kelvoRealMutexLock (mutex);
    }

    int sched_yield()
    {
        if (onAudioThread)
            yields.fetch_add (1, std::memory_order_relaxed);
        // Goes straight to the kernel, because calling sched_yield here would call this function
        // again.
        return (int) syscall (SYS_sched_yield);
    }
}

//==================================================================================================
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // Does not use allocate(), whose exception would terminate the program inside a noexcept
    // function; failure returns null instead.
    countAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    countAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    countAllocation();
    return __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    countAllocation();
    return __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size);
}

// Size and alignment arguments are ignored in the forms below, as glibc's free needs only the
// pointer.
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
#pragma GCC visibility pop
#endif
