#include "core/MessagePulse.h"
#include "surface/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A host's own thread stopping or destroying the pulse while the message thread is inside a call,
// as an LV2 host destroys an instance while JUCE's message thread runs its timer.

using namespace kelvo;

namespace
{
    struct Probe
    {
        std::atomic<bool> inside { false }, stopped { false }, overlapped { false };
        std::atomic<int> calls { 0 };

        void call()
        {
            inside = true;
            juce::Thread::sleep (3); // long enough for the other thread to act meanwhile
            if (stopped)
                overlapped = true;
            ++calls;
            inside = false;
        }
    };
}

TEST (MessagePulse, StopsFromAnotherThreadOnlyOnceNoCallRuns)
{
    for (const bool destroy : { false, true })
    {
        SCOPED_TRACE (destroy ? "destroyed" : "stopped");
        for (int round = 0; round < 5; ++round)
        {
            Probe probe;
            auto pulse = std::make_unique<MessagePulse> ([&probe] { probe.call(); });
            pulse->start (200);

            std::thread host ([&]
            {
                while (! probe.inside)
                    std::this_thread::yield();
                if (destroy)
                    pulse.reset();
                else
                    pulse->stop();
                probe.stopped = true;
            });
            ASSERT_TRUE (kelvo::testing::pumpUntil ([&] { return probe.stopped.load(); }));
            host.join();

            const auto calls = probe.calls.load();
            kelvo::testing::pumpMessages (30); // a stopped pulse stays quiet; a destroyed one is let go
            EXPECT_FALSE (probe.overlapped);
            EXPECT_EQ (probe.calls, calls);
        }
    }
}
