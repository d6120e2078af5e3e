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

/** Runs the message loop until `done` holds or `timeoutMilliseconds` pass (a loaded machine may
    delay timers far beyond their period); returns whether it held. */
template <typename Condition>
bool pumpUntil (Condition done, int timeoutMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}
}
