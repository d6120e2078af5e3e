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
}
