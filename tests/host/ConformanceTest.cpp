#include "HostFixture.h"
#include "core/AllocationCounter.h"
#include "core/Processor.h"

#include <atomic>
#include <thread>

// What strict plug-in validators check, run against the built VST3 bundle.

using namespace kelvo::host;

namespace
{
    /** Renders `blocks` blocks of `size` samples with a few drum notes; false on unclean output. */
    bool play (juce::AudioPluginInstance& plugin, int size, int blocks, int noteEvery = 4)
    {
        juce::AudioBuffer<float> buffer (2, size);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            if (b % noteEvery == 0)
                midi.addEvent (juce::MidiMessage::noteOn (10, 36 + (b / noteEvery) % 16, (juce::uint8) 120), 0);
            buffer.clear();
            plugin.processBlock (buffer, midi);
            if (! cleanOutput (buffer))
                return false;
        }
        return true;
    }

    bool isSilent (const juce::AudioBuffer<float>& buffer)
    {
        return buffer.getMagnitude (0, buffer.getNumSamples()) == 0.0f;
    }
}

TEST (Conformance, SampleRatesAndBlockSizes)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    for (const auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        plugin->setRateAndBufferSizeDetails (rate, 512);
        plugin->prepareToPlay (rate, 512); // no releaseResources in between: hosts do this
        for (const auto size : { 1, 2, 17, 64, 97, 255, 256, 257, 511, 512 })
            ASSERT_TRUE (play (*plugin, size, std::max (2, 2048 / size))) << rate << " Hz, " << size << " samples";
    }
    plugin->releaseResources();
}

// A VST3 host must not exceed the prepared block size (JUCE's own wrapper sizes its buffers by
// it), so blocks larger than prepared are checked on the processor itself.
TEST (Conformance, BlocksLargerThanPrepared)
{
    kelvo::Processor processor;
    processor.prepareToPlay (48000.0, 64);
    processor.startTransport();
    for (const auto size : { 65, 300, 4096, 8192 })
    {
        juce::AudioBuffer<float> buffer (2, size);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 120), size / 2);
        processor.processBlock (buffer, midi);
        ASSERT_TRUE (cleanOutput (buffer)) << size;
    }
}

TEST (Conformance, RandomAutomationOfEveryParameterInSmallSubBlocks)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 64);

    juce::Random random (1234);
    const auto& parameters = plugin->getParameters();
    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;

    for (int round = 0; round < 2; ++round)
        for (int first = 0; first < parameters.size(); first += 16)
        {
            for (int i = first; i < std::min (first + 16, parameters.size()); ++i)
            {
                auto* p = parameters[i];
                // Hosts may send anything; out-of-range values must be harmless too.
                const auto value = random.nextInt (10) == 0 ? random.nextFloat() * 3.0f - 1.0f : random.nextFloat();
                p->setValue (value);
            }
            midi.clear();
            if ((first / 16) % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (10, 36 + random.nextInt (16), (juce::uint8) 100), 0);
            buffer.clear();
            plugin->processBlock (buffer, midi);
            ASSERT_TRUE (cleanOutput (buffer)) << "after automating parameters " << first << "..";
        }
}

/** Renders on its own thread until stopped; remembers whether any block was unclean. */
class AudioThread
{
public:
    AudioThread (juce::AudioProcessor& p, int size) : thread ([this, &p, size] { run (p, size); }) {}
    ~AudioThread() { stop(); }

    bool stop()
    {
        done = true;
        if (thread.joinable())
            thread.join();
        return ! unclean;
    }

private:
    void run (juce::AudioProcessor& p, int size)
    {
        juce::AudioBuffer<float> buffer (2, size);
        juce::MidiBuffer midi;
        for (int b = 0; ! done; ++b)
        {
            midi.clear();
            if (b % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 100), 0);
            buffer.clear();
            p.processBlock (buffer, midi);
            unclean = unclean || ! cleanOutput (buffer);
        }
    }

    std::atomic<bool> done { false }, unclean { false };
    std::thread thread;
};

TEST (Conformance, ProgramAndStateCallsWhileAudioRuns)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);

    juce::MemoryBlock original;
    plugin->getStateInformation (original);

    // JUCE's hosting side needs the message thread for state calls, so the host makes them here
    // while the audio runs on its own thread.
    AudioThread audio (*plugin, 256);
    const auto programs = plugin->getNumPrograms();
    for (int i = 0; i < 20; ++i)
    {
        plugin->setCurrentProgram ((i * 37) % std::max (1, programs));
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        plugin->setStateInformation (state.getData(), (int) state.getSize());
    }
    EXPECT_TRUE (audio.stop());

    // Back to where it started, byte for byte.
    plugin->setStateInformation (original.getData(), (int) original.getSize());
    juce::MemoryBlock again;
    plugin->getStateInformation (again);
    EXPECT_EQ (again, original);
}

// Hosts may call the state functions on a thread of their own: checked on the processor itself,
// with audio on a second thread and program changes on the message thread.
TEST (Conformance, StateFromABackgroundThreadWhileAudioRuns)
{
    kelvo::Processor processor;
    processor.prepareToPlay (48000.0, 128);
    processor.startTransport();

    juce::MemoryBlock original;
    processor.getStateInformation (original);

    AudioThread audio (processor, 128);
    std::thread host ([&]
    {
        for (int i = 0; i < 50; ++i)
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }
    });
    for (int i = 0; i < 20; ++i)
        processor.setCurrentProgram ((i * 37) % std::max (1, processor.getNumPrograms()));
    host.join();
    EXPECT_TRUE (audio.stop());

    processor.setStateInformation (original.getData(), (int) original.getSize());
    juce::MemoryBlock again;
    processor.getStateInformation (again);
    EXPECT_EQ (again, original);
}

TEST (Conformance, SilenceAfterReset)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);
    ASSERT_TRUE (play (*plugin, 256, 16, 1));

    plugin->reset();
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int b = 0; b < 8; ++b)
    {
        buffer.clear();
        plugin->processBlock (buffer, midi);
        ASSERT_TRUE (isSilent (buffer)) << "block " << b << " after reset";
    }
}

TEST (Conformance, GarbageFromTheHost)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    juce::MemoryBlock before;
    plugin->getStateInformation (before);

    // Garbage state is ignored.
    juce::Random random (99);
    for (int size : { 0, 1, 7, 64, 4096 })
    {
        juce::MemoryBlock junk ((size_t) size);
        for (size_t i = 0; i < junk.getSize(); ++i)
            junk[i] = (char) random.nextInt (256);
        plugin->setStateInformation (junk.getData(), size);
    }
    juce::MemoryBlock after;
    plugin->getStateInformation (after);
    EXPECT_EQ (after, before);

    // A flood of MIDI in one block, every status byte, and zero-length blocks.
    juce::MidiBuffer midi;
    for (int i = 0; i < 5000; ++i)
    {
        const juce::uint8 bytes[] { (juce::uint8) (0x80 + random.nextInt (0x70)), (juce::uint8) random.nextInt (128),
                                    (juce::uint8) random.nextInt (128) };
        midi.addEvent (bytes, 3, random.nextInt (512));
    }
    juce::AudioBuffer<float> buffer (2, 512);
    plugin->processBlock (buffer, midi);
    EXPECT_TRUE (cleanOutput (buffer));

    juce::AudioBuffer<float> empty (2, 0);
    midi.clear();
    plugin->processBlock (empty, midi);
    ASSERT_TRUE (play (*plugin, 512, 8));
}

TEST (Conformance, NoHeapCallsWhileProcessing)
{
    if (! kelvo::testing::callsAreCounted())
        GTEST_SKIP() << "sanitizer builds keep their own allocator";

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);
    ASSERT_TRUE (play (*plugin, 256, 64, 1)); // warm up: voices, effects and the host's queues

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    {
        // The counter sees the bundle's calls: saving the state allocates.
        kelvo::testing::resetAudioThreadCalls();
        juce::MemoryBlock state;
        const kelvo::testing::AudioThreadScope audio;
        plugin->getStateInformation (state);
        ASSERT_GT (kelvo::testing::audioThreadCalls().allocations, 0);
    }
    kelvo::testing::resetAudioThreadCalls();
    for (int b = 0; b < 400; ++b)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (10, 36 + b % 16, (juce::uint8) 110), b % 256);
        midi.addEvent (juce::MidiMessage::noteOff (10, 36 + (b + 8) % 16), (b * 7) % 256);
        kelvo::testing::AudioThreadScope audio;
        plugin->processBlock (buffer, midi);
    }
    const auto calls = kelvo::testing::audioThreadCalls();
    EXPECT_EQ (calls.allocations, 0);
    EXPECT_EQ (calls.frees, 0);
    // JUCE's VST3 wrapper and host each take their own uncontended callback lock around every
    // block, so locks are not counted here; the processor's own blocks take none (core tests).
}
