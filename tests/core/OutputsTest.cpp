/*
 * Renders the same short pattern through the single-output and the multi-output processor and
 * compares the samples, to pin where a routed track is heard. Output index o uses channels 2o and
 * 2o + 1 when every bus is on, and index 0 is the main mix. Buses are enabled before rendering,
 * because the render helper prepares the processor and needs a channel count that matches the
 * enabled buses. The remaining tests cover the bus layout, effect sends, allocation on the audio
 * thread, the groove audition and saving the routing.
 */
#include "AllocationCounter.h"
#include "PlaybackRig.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
/** A processor of either plug-in with the test sounds, a 120 bpm internal clock, the master
    stage neutral (0 dB, no punch, levels below the soft clip's knee) and no drive or room: its
    outputs are the tracks' dry mixes. Track 0 plays steps 0 and 6, track 1 steps 2 and 5 (a step is 6,000 samples). */
struct Outputs
{
    // The routing callback runs last, on the finished pattern, so a test can redirect tracks or
    // clear steps without having them overwritten by the setup.
    explicit Outputs (bool multi, const std::function<void (Sequence&)>& routing = {})
        : processor (std::make_unique<Processor> (multi))
    {
        auto& p = *processor;
        p.setParam ("bpm", 120.0f);
        p.setParam ("driveMix", 0.0f);
        p.setParam ("roomMix", 0.0f);
        p.setParam ("master", 0.0f);
        p.change ([&routing] (Sequence& s)
        {
            s = Sequence();
            s.tracks = 3;
            s.host = false;
            s.setLength (16);
            s.lanes.fill (TestSounds::click);
            for (const auto& [track, step] : { std::pair { 0, 0 }, { 0, 6 }, { 1, 2 }, { 1, 5 } })
                s.writeStep (track, step) = Step { true, 50 };
            if (routing)
                routing (s);
        }, true);
    }

    ~Outputs() { processor.reset(); }

    /** Renders `blocks` blocks of 512 samples into `channels` channels, with the transport on. */
    juce::AudioBuffer<float> render (int channels, int blocks = 96)
    {
        processor->prepareToPlay (48000.0, 512);
        processor->startTransport();
        // `block` is reused without being cleared, so a channel the processor failed to write
        // would carry old samples into the result and show up in the silence checks.
        juce::AudioBuffer<float> all (channels, blocks * 512), block (channels, 512);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            processor->processBlock (block, midi);
            for (int c = 0; c < channels; ++c)
                all.copyFrom (c, b * 512, block, c, 0, 512);
        }
        return all;
    }

    float peak (const juce::AudioBuffer<float>& b, int channel) const { return b.getMagnitude (channel, 0, b.getNumSamples()); }

    // Declared before the processor so that the sounds exist while it is constructed and outlive
    // it on destruction.
    TestSounds sounds;
    std::unique_ptr<Processor> processor;
};

// Sends track 0 to output index 1, which the host sees as "Out 2" on channels 2 and 3.
void toOut2 (Sequence& s) { s.outputs[0] = 1; }
} // namespace

TEST (Outputs, TheSingleOutputPluginKeepsItsOneStereoOutput)
{
    Outputs single (false, toOut2);
    auto& p = *single.processor;
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBusCount (true), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getName(), "Kelvo Lab");
    EXPECT_FALSE (p.hasExtraOutputs());

    // A routed track plays on the one output, exactly as if it were not routed.
    const auto routed = single.render (2);
    Outputs plain (false);
    const auto unrouted = plain.render (2);
    // Guards the comparison below, which two silent renders would also pass.
    EXPECT_GT (single.peak (routed, 0), 0.05f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < routed.getNumSamples(); ++i)
            ASSERT_EQ (routed.getSample (c, i), unrouted.getSample (c, i)) << c << " " << i;
}

TEST (Outputs, TheMultiOutputPluginOffersFifteenOptionalStereoOutputs)
{
    Outputs multi (true);
    auto& p = *multi.processor;
    EXPECT_EQ (p.getName(), "Kelvo Lab Multi");
    ASSERT_EQ (p.getBusCount (false), 16);
    EXPECT_EQ (p.getBusCount (true), 0);
    for (int o = 0; o < 16; ++o)
    {
        const auto* bus = p.getBus (false, o);
        EXPECT_EQ (bus->getName(), o == 0 ? "Main" : "Out " + juce::String (o + 1));
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_EQ (bus->isEnabledByDefault(), o == 0) << o;
    }
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2) << "only the main output is on until the host switches more on";

    // Sixteen stereo buses make 32 channels.
    EXPECT_TRUE (p.enableAllBuses());
    EXPECT_EQ (p.getTotalNumOutputChannels(), 32);

    // The changes to this layout add up. Index 3 is still disabled when the main output is
    // disabled too, and that state has just been accepted, so the last rejection comes from the
    // main output alone.
    auto layout = p.getBusesLayout();
    layout.outputBuses.getReference (3) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout)) << "extra outputs are stereo or off";
    layout.outputBuses.getReference (3) = juce::AudioChannelSet::disabled();
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::disabled();
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout)) << "the main output is always on";
}

// A routed track leaves the main mix for its output; the outputs together are the single
// output's mix.
TEST (Outputs, ARoutedTrackPlaysOnItsOutputAndNowhereElse)
{
    Outputs single (false);
    const auto reference = single.render (2);

    Outputs multi (true, toOut2);
    ASSERT_TRUE (multi.processor->enableAllBuses());
    const auto out = multi.render (32);

    // Clearing the second track's first page leaves track 0 by itself, as the reference for what
    // Out 2 should hold.
    Outputs onlyTrack0 (false, [] (Sequence& s) { s.pages[0][1].fill (Step {}); });
    const auto track0 = onlyTrack0.render (2);

    // Both outputs must carry sound: Out 2 has the routed track and Main the other one. Without
    // this, the sums below could match with everything on one side.
    EXPECT_GT (multi.peak (out, 2), 0.05f);
    EXPECT_GT (multi.peak (out, 0), 0.05f);
    for (int c = 4; c < 32; ++c)
        EXPECT_EQ (multi.peak (out, c), 0.0f) << "channel " << c;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            // A small tolerance is allowed because adding the two outputs here can round
            // differently from mixing the tracks inside the processor.
            ASSERT_NEAR (out.getSample (c, i) + out.getSample (c + 2, i), reference.getSample (c, i), 1e-6f) << c << " " << i;
            ASSERT_NEAR (out.getSample (c + 2, i), track0.getSample (c, i), 1e-6f) << "Out 2 holds track 0 alone: " << c << " " << i;
        }
}

TEST (Outputs, AnOutputTheHostSwitchedOffFoldsIntoMain)
{
    Outputs single (false);
    const auto reference = single.render (2);

    // `disabled` is an output index and is read only when `enableAll` is set, hence the -1 in the
    // first case.
    struct Case { const char* what; bool enableAll; int disabled; int channels; };
    const Case cases[] {
        { "only the main output on", false, -1, 2 },
        { "every output on but Out 2", true, 1, 30 },
    };
    for (const auto& c : cases)
    {
        Outputs multi (true, toOut2);
        if (c.enableAll)
        {
            ASSERT_TRUE (multi.processor->enableAllBuses());
            // Switching off one stereo bus leaves 30 channels. The main output keeps channels 0
            // and 1, and channel 2 now belongs to Out 3, so silence from there on shows that the
            // track did not slip to the next output.
            ASSERT_TRUE (multi.processor->getBus (false, c.disabled)->enable (false));
        }
        ASSERT_EQ (multi.processor->getTotalNumOutputChannels(), c.channels) << c.what;
        const auto out = multi.render (c.channels);
        for (int ch = 2; ch < c.channels; ++ch)
            EXPECT_EQ (multi.peak (out, ch), 0.0f) << c.what << ", channel " << ch;
        // Folding has to give exactly the samples of the single output, so no tolerance is used.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (ch, i), reference.getSample (ch, i)) << c.what << " " << ch << " " << i;
    }
}

TEST (Outputs, ARoutedTracksSendsStillReachTheEffectsOnMain)
{
    // With the second track cleared and track 0 routed away, no dry signal is left on Main, so
    // sound there must come from the echo.
    auto onlyTrack0 = [] (Sequence& s) { s.pages[0][1].fill (Step {}); toOut2 (s); };
    Outputs multi (true, onlyTrack0);
    ASSERT_TRUE (multi.processor->enableAllBuses());
    multi.processor->setParam ("toEcho1", 100.0f);
    multi.processor->setParam ("echoMix", 100.0f);
    const auto out = multi.render (32);
    EXPECT_GT (multi.peak (out, 2), 0.05f);
    EXPECT_GT (multi.peak (out, 0), 0.01f) << "the echo's return is on the main output";
}

TEST (Outputs, RoutingNeverAllocatesOnTheAudioThread)
{
    // Routes the three tracks to outputs 1, 8 and 15, which takes in the first and the last of the
    // extra ones.
    Outputs multi (true, [] (Sequence& s) { s.outputs = {}; for (int t = 0; t < 3; ++t) s.outputs[(size_t) t] = 1 + t * 7; });
    ASSERT_TRUE (multi.processor->enableAllBuses());
    multi.processor->prepareToPlay (48000.0, 512);
    multi.processor->startTransport();
    juce::AudioBuffer<float> buffer (32, 512);
    juce::MidiBuffer midi;
    // The buffers are created and sized before counting starts, so that their own allocations are
    // not charged to processBlock.
    midi.ensureSize (256);
    resetAudioThreadCalls();
    {
        // Counting covers the life of this scope, so the loop holds nothing but processBlock calls
        // and the totals are read after it closes.
        AudioThreadScope scope;
        for (int b = 0; b < 40; ++b)
            multi.processor->processBlock (buffer, midi);
    }
    const auto calls = audioThreadCalls();
    EXPECT_EQ (calls.allocations, 0);
    EXPECT_EQ (calls.frees, 0);
    EXPECT_EQ (calls.locks, 0);
}

TEST (Outputs, AGrooveAuditionSilencesTheExtraOutputsToo)
{
    Outputs multi (true, toOut2);
    ASSERT_TRUE (multi.processor->enableAllBuses());
    Outputs audition (false);
    // The render helper prepares and starts its own processor only, so the auditioned one has to
    // be made ready here.
    audition.processor->prepareToPlay (48000.0, 512);
    audition.processor->startTransport();

    multi.processor->setGroovePreview (audition.processor.get());
    const auto out = multi.render (32);
    // Detached before the end of the test: `audition` is declared after `multi` and is destroyed
    // first, which would leave `multi` with a dangling pointer.
    multi.processor->setGroovePreview (nullptr);

    // After the 4 ms crossfade only the audition is heard: on Main, and nothing on Out 2, though
    // the routed kick plays on.
    EXPECT_GT (out.getMagnitude (0, 1000, out.getNumSamples() - 1000), 0.05f);
    // The window starts at 1000, well past the 192 samples of the crossfade, and includes the
    // routed track's second hit at 36,000, so silence here is not just a gap between notes.
    EXPECT_EQ (out.getMagnitude (2, 1000, out.getNumSamples() - 1000), 0.0f);
    EXPECT_EQ (out.getMagnitude (3, 1000, out.getNumSamples() - 1000), 0.0f);
}

TEST (Outputs, TheSingleOutputPluginKeepsTheRoutingItIgnores)
{
    // Factory program 0 with two tracks routed, in the real catalogue.
    Processor multi (true);
    multi.change ([] (Sequence& s) { s.outputs[0] = 1; s.outputs[2] = 15; }, true);
    juce::MemoryBlock routed;
    multi.getStateInformation (routed);

    Processor single;
    ASSERT_TRUE (single.restore (routed.getData(), (int) routed.getSize()));
    // Output 15 does not exist in this processor, yet the value must survive restoring unclamped.
    EXPECT_EQ (single.snapshot().outputs[2], 15);
    juce::MemoryBlock again;
    single.getStateInformation (again);
    EXPECT_EQ (again, routed) << "the same bytes back, so a preset moves freely between the plug-ins";
}
