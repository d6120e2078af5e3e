// The shared bank outlives its last owner for a while (a host's scan and then the real instance
// share one bank), and is freed once that while has passed with no owner.

#include "bank/BankLinger.h"

#include <gtest/gtest.h>

#include <thread>

namespace kelvo
{
namespace
{
    /** An owner of the bank as a processor is one: the pointer, then the linger. */
    struct Owner
    {
        juce::SharedResourcePointer<Bank> bank;
        BankLinger linger;
    };

    bool waitUntilLetGo()
    {
        for (int i = 0; i < 1000 && BankLinger::holding(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        return ! BankLinger::holding();
    }
} // namespace

TEST (BankLinger, AnOwnerMadeSoonAfterTheLastWentFindsTheSameBankItsSoundsMade)
{
    BankLinger::setLinger (std::chrono::seconds (60));
    const Bank* first = nullptr;
    {
        Owner scan;
        scan.bank->prepare (5);
        first = &scan.bank.get();
    }
    ASSERT_TRUE (BankLinger::holding());
    {
        Owner real;
        EXPECT_EQ (&real.bank.get(), first);
        EXPECT_TRUE (real.bank->isPrepared (5)); // not made again
    }

    // Let go with no owner left, the bank goes: the next owner gets a new one, nothing made.
    BankLinger::releaseNow();
    EXPECT_FALSE (BankLinger::holding());
    {
        Owner later;
        EXPECT_FALSE (later.bank->isPrepared (5));
    }
    BankLinger::releaseNow();
}

TEST (BankLinger, LetsGoOnceTheLingerHasPassedAndAgainAfterTheNextOwner)
{
    BankLinger::setLinger (std::chrono::milliseconds (20));
    for (int round = 0; round < 2; ++round) // the second round starts a new waiting thread
    {
        {
            Owner owner;
            owner.bank->prepare (7);
        }
        EXPECT_TRUE (waitUntilLetGo()) << round;
        Owner next;
        EXPECT_FALSE (next.bank->isPrepared (7)) << round; // the old bank was freed
    }
    BankLinger::setLinger (BankLinger::defaultLinger);
}

} // namespace kelvo
