#pragma once

#include <JuceHeaders.h>

namespace juce
{
// The message loop's own step (the modal loops that would offer it are compiled out).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace kelvo::testing
{
/** Delivers every message already posted (such as a text editor's change notification); stops
    after five seconds should timers keep the queue from ever running empty. */
inline void pumpPending()
{
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (juce::dispatchNextMessageOnSystemQueue (true) && juce::Time::getMillisecondCounter() < end) {}
}

/** Runs the message loop for about `milliseconds`: timers, repaints, asynchronous callbacks.
    What is already posted is delivered even when the thread gets the processor back late. */
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    pumpPending();
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Runs the message loop until `done` holds, for at most `milliseconds`; returns `done()`. The
    limit is generous because a loaded machine delivers timers and window events late; a test
    that passes returns as soon as the condition is met. */
template <typename Predicate>
bool pumpUntil (Predicate done, int milliseconds = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    return done();
}

/** Runs the message loop until `component` has gone `quietMs` milliseconds without being
    painted (the window system's exposures after opening, a view change's repaint), for at most
    `milliseconds`; `painted` counts the component's paints. Returns whether it went quiet. */
template <typename PaintCount>
bool pumpUntilQuiet (PaintCount painted, int quietMs = 150, int milliseconds = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    auto count = painted();
    auto quietSince = juce::Time::getMillisecondCounter();
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
        const auto now = juce::Time::getMillisecondCounter();
        if (const auto c = painted(); c != count)
        {
            count = c;
            quietSince = now;
        }
        else if (now - quietSince >= (juce::uint32) quietMs)
        {
            pumpPending(); // a thread that got the processor back late may have events waiting
            if (painted() == count)
                return true;
            count = painted();
            quietSince = juce::Time::getMillisecondCounter();
        }
    }
    return false;
}
}
