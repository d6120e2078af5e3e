#pragma once

#include <JuceHeaders.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace kelvo::testing
{
/** A host's audio thread: renders 256-sample blocks on the processor until stopped, counting
    blocks and noting any output that is not clean (by default: not finite). `beforeBlock` may
    fill the block's MIDI. */
class RenderThread
{
public:
    using MidiSource = std::function<void (juce::MidiBuffer&, int block)>;
    using CleanCheck = std::function<bool (const juce::AudioBuffer<float>&)>;

    explicit RenderThread (juce::AudioProcessor& p, MidiSource midi = {}, CleanCheck check = {})
        : processor (p), beforeBlock (std::move (midi)), isClean (std::move (check)), thread ([this] { run(); })
    {
    }

    ~RenderThread() { stop(); }

    void stop()
    {
        done = true;
        if (thread.joinable())
            thread.join();
    }

    /** Waits (up to twenty seconds: a sanitizer build on a loaded machine renders slowly) until
        `count` more blocks have been rendered. */
    bool waitForBlocks (int count) const
    {
        const auto target = blocks.load() + count;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (blocks.load() < target && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return blocks.load() >= target;
    }

    std::atomic<bool> unclean { false };
    std::atomic<int> blocks { 0 };

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        for (int b = 0; ! done; ++b)
        {
            midi.clear();
            if (beforeBlock != nullptr)
                beforeBlock (midi, b);
            processor.processBlock (buffer, midi);
            if (isClean != nullptr ? ! isClean (buffer) : ! finite (buffer))
                unclean = true;
            ++blocks;
            std::this_thread::yield();
        }
    }

    static bool finite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            if (! std::isfinite (buffer.getMagnitude (c, 0, buffer.getNumSamples())))
                return false;
        return true;
    }

    juce::AudioProcessor& processor;
    MidiSource beforeBlock;
    CleanCheck isClean;
    std::atomic<bool> done { false };
    std::thread thread; // last: starts once everything above exists
};
} // namespace kelvo::testing
