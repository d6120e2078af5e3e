#include "core/MessageThreadHold.h"
#include "surface/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A plug-in built on a host's thread holds the message thread while its parameters are made; a
// host whose message thread waits for that very thread does not hang it.

using namespace kelvo;

TEST (MessageThreadHold, HoldsARunningMessageThreadAndGivesUpOnABlockedOne)
{
    auto* mm = juce::MessageManager::getInstance();
    ASSERT_TRUE (mm->isThisTheMessageThread());

    // The message loop runs: the hold is taken, and nothing else is dispatched while it lasts.
    {
        std::atomic<bool> holding { false }, released { false }, ranWhileHeld { false };
        std::thread host ([&]
        {
            MessageThreadHold hold (true);
            holding = mm->currentThreadHasLockedMessageManager();
            juce::MessageManager::callAsync ([&] { ranWhileHeld = ! released.load(); });
            juce::Thread::sleep (50);
            released = true;
        });
        ASSERT_TRUE (kelvo::testing::pumpUntil ([&] { return released.load(); }));
        host.join();
        kelvo::testing::pumpPending();
        EXPECT_TRUE (holding);
        EXPECT_FALSE (ranWhileHeld);
    }

    // The message thread waits for the host's thread: the hold goes without, after its timeout.
    {
        bool holding = true;
        std::thread host ([&]
        {
            MessageThreadHold hold (true);
            holding = mm->currentThreadHasLockedMessageManager();
        });
        host.join(); // the message thread blocked
        EXPECT_FALSE (holding);
        kelvo::testing::pumpPending(); // the abandoned request
    }
}
