#pragma once

// Counts heap calls (operator new and delete in every form, malloc, calloc, realloc, free and the
// aligned allocators) and blocking calls (pthread_mutex_lock, sched_yield) made by a thread while
// it is marked as the audio thread. Linking AllocationCounter.cpp into a test binary replaces those
// functions for the whole process; threads that are not marked pay one thread-local check.
// Sanitizer builds keep their own allocator and count nothing (see callsAreCounted).

namespace kelvo::testing
{
/** Marks the calling thread as the audio thread for the lifetime of the object. */
class AudioThreadScope
{
public:
    AudioThreadScope() noexcept;
    ~AudioThreadScope() noexcept;
    AudioThreadScope (const AudioThreadScope&) = delete;
    AudioThreadScope& operator= (const AudioThreadScope&) = delete;
};

struct AudioThreadCalls
{
    long allocations = 0; // new, malloc, calloc, realloc, aligned allocations
    long frees = 0;       // delete and free of a non-null pointer
    long locks = 0;       // pthread_mutex_lock
    long yields = 0;      // sched_yield (a spin lock that waits yields)
};

/** False in sanitizer builds, whose runtimes own the allocator: nothing is counted there. */
bool callsAreCounted() noexcept;

/** What marked threads called since the last reset. */
AudioThreadCalls audioThreadCalls() noexcept;
void resetAudioThreadCalls() noexcept;

} // namespace kelvo::testing
