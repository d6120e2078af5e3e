#pragma once

#include "Bank.h"

#include <chrono>

namespace kelvo
{
/** Keeps the process's shared bank (the one juce::SharedResourcePointer<Bank> hands out) built
    for a short while after its owner goes, so that an instance made soon after the last one went
    finds it built, its sounds made: a host's plug-in scan followed by the real instance, or a
    project closed and opened again.

    A member of each owner of the bank, declared after its SharedResourcePointer: its destructor
    holds one more reference (while the owner's own still holds the bank) and lets go of it once
    `linger` has passed without another owner going. A thread of its own waits for that moment,
    so the bank goes whatever the message loop is doing (a host that closed every instance may
    have shut JUCE down); unloading the module or ending the process lets go at once. Any thread. */
class BankLinger
{
public:
    BankLinger();  // makes the process's keeper before the owner is complete, so it outlives owners held in statics
    ~BankLinger(); // holds the bank until `linger` from now
    BankLinger (const BankLinger&) = delete;
    BankLinger& operator= (const BankLinger&) = delete;

    /** True while the keeper holds a reference to the bank. */
    static bool holding();

    /** Lets go of the bank now, if held. */
    static void releaseNow();

    /** How long the bank is held after an owner goes: `defaultLinger` unless changed. */
    static void setLinger (std::chrono::milliseconds time);
    static constexpr std::chrono::milliseconds defaultLinger { 5000 };
};

} // namespace kelvo
