#include "ProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kelvo;

namespace
{
    /** An edit that writes the same number into several places at once, so a half-applied edit
        shows as a mismatch: the title, the swing, and one step on each of four pages. */
    void writeMarker (Sequence& s, int k)
    {
        s.setLength (64);
        s.setTitle (juce::String (k));
        s.swing = k % 101;
        for (int page = 0; page < 4; ++page)
            s.writeStep (0, page * 16 + 3).vel = (std::uint8_t) (k % 127 + 1);
    }

    /** True when every place carries the same marker (or none was written yet). */
    bool isConsistent (const Sequence& s)
    {
        const auto title = s.getTitle();
        if (title.isEmpty())
            return true;
        const auto k = title.getIntValue();
        if (s.swing != k % 101)
            return false;
        for (int page = 0; page < 4; ++page)
            if (s.step (0, page * 16 + 3).vel != k % 127 + 1)
                return false;
        return true;
    }
}

TEST (EditChannel, ConcurrentEditsSnapshotsAndBlocks)
{
    Processor p;
    p.prepareToPlay (48000.0, 64);
    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 }, torn { 0 }, tornSnapshots { 0 };
    std::atomic<std::uint32_t> pickedUp { 0 }; // the generation the audio thread last picked up
    int lastSeen = -1;
    bool wentBackwards = false;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        while (! done)
        {
            p.processBlock (buffer, midi);
            const auto& live = ProcessorTestAccess::live (p);
            if (! isConsistent (live))
                ++torn;
            const auto seen = live.getTitle().isEmpty() ? -1 : live.getTitle().getIntValue();
            wentBackwards = wentBackwards || seen < lastSeen;
            lastSeen = seen;
            pickedUp = ProcessorTestAccess::seenGeneration (p);
            ++blocks;
        }
    });

    std::thread reader ([&]
    {
        while (! done)
            if (! isConsistent (p.snapshot()))
                ++tornSnapshots;
    });

    constexpr int edits = 3000;
    for (int k = 0; k < edits; ++k)
        p.change ([k] (Sequence& s) { writeMarker (s, k); }, false);

    // Let the audio thread pick up the last edit.
    const auto target = p.generation.load();
    while (pickedUp.load() != target)
        std::this_thread::yield();

    done = true;
    audio.join();
    reader.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (torn.load(), 0) << "the audio thread saw a half-applied edit";
    EXPECT_EQ (tornSnapshots.load(), 0);
    EXPECT_FALSE (wentBackwards) << "the audio thread saw an older edit after a newer one";
    EXPECT_EQ (ProcessorTestAccess::live (p).getTitle(), juce::String (edits - 1));
}

TEST (EditChannel, AudioThreadNeverWaitsForTheLock)
{
    Processor p;
    p.prepareToPlay (48000.0, 64);
    p.change ([] (Sequence& s) { writeMarker (s, 7); }, false);

    std::atomic<bool> rendered { false };
    {
        const juce::SpinLock::ScopedLockType hold (ProcessorTestAccess::editLock (p));
        std::thread audio ([&] { renderBlock (p); rendered = true; });
        audio.join(); // would hang if the block waited for the lock
        EXPECT_TRUE (rendered);
        EXPECT_TRUE (ProcessorTestAccess::live (p).getTitle().isEmpty()) << "busy lock: the old pattern plays";
    }

    renderBlock (p); // free again: the next block picks the edit up
    EXPECT_EQ (ProcessorTestAccess::live (p).getTitle(), "7");
}

TEST (EditChannel, TwoEditsBetweenBlocksArePickedUpTogether)
{
    Processor p;
    p.prepareToPlay (48000.0, 64);
    renderBlock (p);

    p.change ([] (Sequence& s) { s.writeStep (0, 0).on = true; }, false);
    p.change ([] (Sequence& s) { s.setLength (32); s.writeStep (1, 20).vel = 9; }, false);
    EXPECT_NE (ProcessorTestAccess::seenGeneration (p), p.generation.load());

    renderBlock (p);
    const auto& live = ProcessorTestAccess::live (p);
    EXPECT_EQ (ProcessorTestAccess::seenGeneration (p), p.generation.load());
    EXPECT_TRUE (live.step (0, 0).on);
    EXPECT_EQ (live.step (1, 20).vel, 9);
    EXPECT_EQ (live.length(), 32);

    // Only pages whose stamps moved are copied; the live pages are never replaced.
    const auto* page0 = live.pages.slots[0].get();
    p.change ([] (Sequence& s) { s.writeStep (2, 40).on = true; }, false);
    renderBlock (p);
    EXPECT_EQ (live.pages.slots[0].get(), page0);
    EXPECT_TRUE (live.step (2, 40).on);
    EXPECT_EQ (live.pages.stamps, p.snapshot().pages.stamps);
}

TEST (EditChannel, ShortBuffersStaySilentAndDoNotPickUp)
{
    Processor p;
    p.prepareToPlay (48000.0, 64);
    renderBlock (p);
    p.change ([] (Sequence& s) { s.swing = 40; }, false);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 0);
    juce::AudioBuffer<float> mono (1, 64);
    p.processBlock (mono, midi);
    EXPECT_TRUE (midi.isEmpty());
    juce::AudioBuffer<float> empty (2, 0);
    p.processBlock (empty, midi);
    EXPECT_EQ (ProcessorTestAccess::live (p).swing, 0);
}
