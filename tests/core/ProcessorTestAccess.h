#pragma once

#include "core/Processor.h"

namespace kelvo
{
/** What tests may see of the processor's private side: the audio thread's copy and the lock. */
struct ProcessorTestAccess
{
    static const Sequence& live (const Processor& p) { return p.live; }
    static juce::SpinLock& editLock (Processor& p) { return p.editLock; }
    static std::uint32_t epoch (const Processor& p) { return p.epoch; }
    static std::uint32_t seenGeneration (const Processor& p) { return p.seenGeneration; }
    static std::size_t retiredCount (Processor& p)
    {
        const juce::SpinLock::ScopedLockType lock (p.editLock);
        return p.retired.size();
    }
    static void tick (Processor& p) { p.housekeeping(); }
    static void pickUp (Processor& p) { p.pickUpEdits(); }
    static const EffectsChain& effects (const Processor& p) { return p.effects; }
    static int browserSound (const Processor& p) { return p.soundMailbox.load(); } // -1: none asked for
};

/** Renders one block of `samples` samples on the calling thread. */
inline void renderBlock (Processor& p, int samples = 64)
{
    juce::AudioBuffer<float> buffer (2, samples);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}

} // namespace kelvo
