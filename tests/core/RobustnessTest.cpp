/*
 * Feeds the processor awkward input and checks that it stays silent where it should and finite and
 * bounded elsewhere. One test passes buffers it cannot render and compares the state before and
 * after, another plays a dense pattern over many rates and block sizes, and the last two cover a
 * processor that was never prepared and the step timing at rates far apart. busyPattern supplies
 * the load and clean() judges the recorded output.
 */
#include "PlaybackRig.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    /** Sixteen tracks with every step on, ratchets, shifts, cycles, swing and an audio clip. */
    void busyPattern (Rig& rig)
    {
        auto media = std::make_shared<ClipMedia>();
        media->samples.setSize (2, 5000);
        for (int i = 0; i < 5000; ++i)
        {
            // The clip swings over the full range of -1 to 1, so together with sixteen busy tracks
            // it presses on the 0.999 bound that clean() checks.
            media->samples.setSample (0, i, std::sin (i * 0.05f));
            media->samples.setSample (1, i, std::cos (i * 0.03f));
        }
        auto region = std::make_shared<AudioRegion>();
        region->media = media;
        region->end = 5000;
        region->loop = true;

        rig.edit ([&] (Sequence& s)
        {
            s.tracks = 16;
            s.swing = 37;
            s.padMidi = true;
            s.regions[15] = region;
            for (int t = 0; t < 16; ++t)
            {
                s.lanes[(size_t) t] = t % TestSounds::count;
                // Gives tracks 4, 9 and 14 cycles of 7, 12 and 17 and leaves the others at 0.
                s.cycle[(size_t) t] = t % 5 == 4 ? 3 + t : 0;
                for (int k = 0; k < 16; ++k)
                {
                    auto& step = s.writeStep (t, k);
                    step.on = true;
                    step.repeat = (std::uint8_t) (1 + (t + k) % 8);
                    step.ms = (std::int8_t) ((t * 7 + k * 13) % 91 - 45);
                    step.chance = 70;
                    step.len = (std::uint8_t) (1 + k % 16);
                    step.pitch = (std::uint8_t) (36 + (t * 5 + k) % 60);
                }
            }
        });
        // Parameter names count tracks from 1 while lanes count from 0. The values climb in steps
        // of 3 from -21 on track 1 to 24 on track 16.
        for (int t = 1; t <= 16; ++t)
            rig.processor->setParam ("tune" + juce::String (t), (float) (t * 3 - 24));
    }

    bool clean (const std::vector<float>& samples)
    {
        // The finite check is needed besides the bound, because a comparison with NaN is false and
        // would let it through.
        for (auto x : samples)
            if (! std::isfinite (x) || std::abs (x) > 0.999f)
                return false;
        return true;
    }
}

TEST (Robustness, BuffersWithoutTwoChannelsOrSamplesStaySilentAndChangeNothing)
{
    Rig rig;
    rig.processor->startTransport();
    rig.render (1000);
    const auto playhead = rig.processor->playhead.load();
    const auto voices = rig.processor->activeVoiceSlots();
    // Queued before the unusable buffers and expected after them: they must neither play the pad
    // nor lose it.
    rig.processor->playPad (0, 100);

    for (const auto& [channels, samples] : { std::pair { 0, 512 }, std::pair { 1, 512 }, std::pair { 2, 0 }, std::pair { 1, 0 } })
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        // Starts from a non-zero level, so the zero magnitude expected below can only come from
        // processBlock clearing the buffer.
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.7f, samples);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 100), 0);
        rig.processor->processBlock (buffer, midi);

        EXPECT_TRUE (midi.isEmpty());
        for (int c = 0; c < channels; ++c)
            EXPECT_EQ (buffer.getMagnitude (c, 0, samples), 0.0f);
        EXPECT_EQ (rig.processor->playhead.load(), playhead);
        EXPECT_EQ (rig.processor->activeVoiceSlots(), voices);
    }

    rig.render (64);
    EXPECT_EQ (rig.processor->padActivity[0].load(), 1); // the pad waited for a real block
}

TEST (Robustness, AnyRateAndBlockSizeRendersFiniteBoundedSound)
{
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const int block : { 1, 13, 256, 1000, 8192 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (block));
            Rig rig (rate, block == 8192 ? 32 : block); // the last host under-reports its block size
            busyPattern (rig);
            rig.processor->startTransport();
            juce::MidiBuffer midi;
            for (int n = 0; n < 40; ++n)
                midi.addEvent (juce::MidiMessage::noteOn (1 + n % 16, 30 + n * 2, (juce::uint8) (1 + n * 3)), n * 7);

            // Caps the run at 3000 blocks to keep tiny blocks quick: at 48 kHz, block size 1
            // renders 3000 samples, while 13 and above reach the full 0.3 s, 14400 samples.
            const auto samples = std::min ((int) (rate * 0.3), block * 3000);
            rig.render (samples, block, midi);
            EXPECT_TRUE (clean (rig.left) && clean (rig.right));
            EXPECT_GT (rig.processor->levelLeft.load(), 0.0f);
        }
    }
}

TEST (Robustness, PlaysBeforePrepareToPlay)
{
    // There is no Rig here because its constructor calls prepareToPlay, the very call this test
    // leaves out.
    Processor processor;
    TestSounds sounds;
    processor.startTransport();
    processor.playPad (0, 100);
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, 4096)));
    EXPECT_EQ (processor.padActivity[0].load(), 1);
}

TEST (Robustness, SampleRatesAFactorOfEightApartPlayTheSameSteps)
{
    for (const double rate : { 24000.0, 192000.0 })
    {
        Rig rig (rate, 512);
        rig.edit ([] (Sequence& s) { s.swing = 50; s.writeStep (0, 1).on = true; s.writeStep (0, 2).on = true; });
        rig.processor->startTransport();
        // Three steps' worth of samples, enough to contain steps 1 and 2: 9000 at 24 kHz and 72000
        // at 192 kHz.
        rig.render ((int) (rate / 8.0 * 3.0), 512);
        const auto step = rate / 8.0; // 120 bpm: eight steps a second
        // Swing 50 delays step 1 by a quarter of a step and leaves step 2 on the grid. At 24 kHz a
        // step is 3000 samples, so the onsets are 3750 and 6000; at 192 kHz both are eight times
        // as large.
        EXPECT_EQ (rig.onsets(), (std::vector<int> { (int) (step * 1.25), (int) (step * 2.0) })) << rate;
    }
}
