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
    blocks and noting any output that is not finite. `beforeBlock` may fill the block's MIDI. */
class RenderThread
{
public:
    explicit RenderThread (juce::AudioProcessor& p, std::function<void (juce::MidiBuffer&, int block)> midi = {})
        : processor (p), beforeBlock (std::move (midi)), thread ([this] { run(); })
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
            for (int c = 0; c < 2; ++c)
                if (! std::isfinite (buffer.getMagnitude (c, 0, 256)))
                    unclean = true;
            ++blocks;
            std::this_thread::yield();
        }
    }

    juce::AudioProcessor& processor;
    std::function<void (juce::MidiBuffer&, int)> beforeBlock;
    std::atomic<bool> done { false };
    std::thread thread; // last: starts once everything above exists
};
} // namespace kelvo::testing
