#pragma once

#include <JuceHeaders.h>

namespace juce
{
// The message loop's own step (the modal loops that would offer it are compiled out).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace kelvo::testing
{
/** Runs the message loop for about `milliseconds`: timers, repaints, asynchronous callbacks. */
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Delivers every message already posted (such as a text editor's change notification). */
inline void pumpPending()
{
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}

/** Runs the message loop until `done` holds, for at most `milliseconds`; returns `done()`. */
template <typename Predicate>
bool pumpUntil (Predicate done, int milliseconds = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    return done();
}
}
