/*
 * Compares renders of the two plug-ins sample by sample. A test wraps one prepared state the way
 * the hosting stores it, restores it into fresh instances, sets which output buses are on, and
 * then plays the same MIDI through each. The order matters: the buses must be settled before
 * rendering, because the channel count given to the renderer has to match the enabled outputs.
 * Enabled stereo buses take channels in pairs, so with all of them on, Main is 0 and 1 and Out 2
 * is 2 and 3.
 */
#include "HostFixture.h"
#include "RoutedState.h"

#include "core/Processor.h"

// "Kelvo Lab Multi" through its built VST3 bundle, beside "Kelvo Lab": what a host sees of its
// outputs, and where a routed track plays.

using namespace kelvo::host;

namespace
{
// Creates the first plug-in type found in the bundle, or returns null when there is none. The
// ASSERT macros cannot be used in a function that returns a value, so a load error is recorded
// with EXPECT and the caller checks the pointer.
std::unique_ptr<juce::AudioPluginInstance> loadMulti()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, KELVO_MULTI_VST3_BUNDLE);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

/** The routed state as JUCE's VST3 hosting holds a plug-in's state: the component's state in an
    XML wrapping. */
juce::MemoryBlock routedState()
{
    const auto state = kelvo::testing::routedState();
    juce::XmlElement hosted ("VST3PluginState");
    // This is JUCE's own MemoryBlock text encoding, which its hosting reads back with
    // fromBase64Encoding, so another Base64 writer would not do here.
    hosted.createNewChildElement ("IComponent")->addTextElement (state.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (hosted, wrapped);
    return wrapped;
}

/** Renders one second in which MIDI plays track 0 (key 36) and, unless `kickOnly`, track 1
    (key 38) with `channels` output channels. */
juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, int channels, bool kickOnly = false)
{
    plugin.prepareToPlay (48000.0, 512);
    // 94 blocks of 512 are 48128 samples, the first whole number of blocks to cover one second at
    // 48 kHz.
    juce::AudioBuffer<float> all (channels, 94 * 512), block (channels, 512);
    for (int b = 0; b < 94; ++b)
    {
        // Key 36 starts in blocks 0, 20, 40, 60 and 80, key 38 in blocks 10, 30, 50, 70 and 90.
        // The schedule and the offsets inside the block are fixed, so separate renders line up
        // sample for sample and can be added or compared directly.
        juce::MidiBuffer midi;
        if (b % 20 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 17);
        if (b % 20 == 10 && ! kickOnly)
            midi.addEvent (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 100), 200);
        block.clear();
        plugin.processBlock (block, midi);
        for (int c = 0; c < channels; ++c)
            all.copyFrom (c, b * 512, block, c, 0, 512);
    }
    plugin.releaseResources();
    return all;
}

// The largest absolute sample, so a result of exactly 0 means the channel is silent throughout.
float peak (const juce::AudioBuffer<float>& b, int channel)
{
    return b.getMagnitude (channel, 0, b.getNumSamples());
}
} // namespace

TEST (MultiOutput, IdentityAndOutputsAsAHostSeesThem)
{
    ASSERT_TRUE (juce::File (KELVO_MULTI_VST3_BUNDLE).isDirectory()) << KELVO_MULTI_VST3_BUNDLE;
    auto multi = loadMulti();
    auto single = load();
    ASSERT_NE (multi, nullptr);
    ASSERT_NE (single, nullptr);

    const auto d = multi->getPluginDescription();
    EXPECT_EQ (d.name, "Kelvo Lab Multi");
    EXPECT_EQ (d.category, "Instrument|Drum");
    EXPECT_NE (d.uniqueId, single->getPluginDescription().uniqueId) << "a plug-in of its own";

    ASSERT_EQ (multi->getBusCount (false), 16);
    EXPECT_EQ (multi->getBusCount (true), 0);
    // Bus 0 is "Main" and the others count from 2: bus 1 is "Out 2", bus 15 is "Out 16".
    for (int o = 0; o < 16; ++o)
        EXPECT_EQ (multi->getBus (false, o)->getName(), o == 0 ? "Main" : "Out " + juce::String (o + 1));
    EXPECT_EQ (multi->getTotalNumOutputChannels(), 2) << "only the main output is on until the host switches more on";
    EXPECT_TRUE (multi->enableAllBuses());
    EXPECT_EQ (multi->getTotalNumOutputChannels(), 32);

    // The same parameters in the same order.
    const auto& a = multi->getParameters();
    const auto& b = single->getParameters();
    // Stops on a difference in length, since the loop uses the first list's size to index both.
    ASSERT_EQ (a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
        ASSERT_EQ (a[i]->getName (100), b[i]->getName (100)) << i;

    // "Kelvo Lab" keeps its one output.
    EXPECT_EQ (single->getBusCount (false), 1);
    EXPECT_EQ (single->getTotalNumOutputChannels(), 2);
}

TEST (MultiOutput, ARoutedKickPlaysOnOut2AndTheOutputsAddUpToTheSingleOutput)
{
    const auto state = routedState();
    auto multi = loadMulti();
    auto single = load();
    auto kick = load();
    ASSERT_NE (multi, nullptr);
    ASSERT_NE (single, nullptr);
    multi->setStateInformation (state.getData(), (int) state.getSize());
    single->setStateInformation (state.getData(), (int) state.getSize());
    kick->setStateInformation (state.getData(), (int) state.getSize());

    // All 16 stereo buses have to be on before the render, which passes a 32-channel buffer.
    ASSERT_TRUE (multi->enableAllBuses());
    const auto out = render (*multi, 32);
    const auto reference = render (*single, 2);
    const auto kickAlone = render (*kick, 2, true);

    // The lower bounds prove that something sounds; otherwise the sums below would also hold for
    // silence.
    EXPECT_GT (peak (reference, 0), 0.05f);
    EXPECT_LT (peak (reference, 0), 0.8f) << "the master stage must stay linear for the sum to hold";
    EXPECT_GT (peak (out, 2), 0.05f) << "the kick is on Out 2";
    EXPECT_GT (peak (out, 0), 0.05f) << "the rest is on Main";
    for (int c = 4; c < 32; ++c)
        EXPECT_EQ (peak (out, c), 0.0f) << "channel " << c;

    // Left is checked as channel 0 plus 2, right as 1 plus 3. The tolerance leaves room for float
    // rounding in the sum.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            ASSERT_NEAR (out.getSample (c, i) + out.getSample (c + 2, i), reference.getSample (c, i), 1e-6f) << c << " " << i;
            ASSERT_NEAR (out.getSample (c + 2, i), kickAlone.getSample (c, i), 1e-6f) << "Out 2 holds the kick alone: " << c << " " << i;
        }
}

TEST (MultiOutput, WithOut2SwitchedOffTheKickIsBackOnMain)
{
    const auto state = routedState();
    auto multi = loadMulti();
    auto single = load();
    ASSERT_NE (multi, nullptr);
    ASSERT_NE (single, nullptr);
    multi->setStateInformation (state.getData(), (int) state.getSize());
    single->setStateInformation (state.getData(), (int) state.getSize());

    auto layout = multi->getBusesLayout();
    // Main is left as it is, Out 2 is turned off and the other 14 are stereo, which gives 15 * 2 =
    // 30 channels.
    for (int o = 1; o < layout.outputBuses.size(); ++o)
        layout.outputBuses.getReference (o) = o == 1 ? juce::AudioChannelSet::disabled() : juce::AudioChannelSet::stereo();
    ASSERT_TRUE (multi->setBusesLayout (layout));
    ASSERT_EQ (multi->getTotalNumOutputChannels(), 30);

    const auto out = render (*multi, 30);
    const auto reference = render (*single, 2);
    // With Out 2 gone the later buses move down a pair, so channel 2 now belongs to Out 3 and this
    // range covers Out 3 to Out 16.
    for (int c = 2; c < 30; ++c)
        EXPECT_EQ (peak (out, c), 0.0f) << "channel " << c;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_NEAR (out.getSample (c, i), reference.getSample (c, i), 1e-6f) << c << " " << i;
}

TEST (MultiOutput, StatesMoveBetweenThePluginsAndKeepTheRouting)
{
    // "Kelvo Lab" keeps the routing it ignores, so a preset comes back to the multi-output
    // plug-in as it left.
    const auto state = routedState();
    auto single = load();
    auto multi = loadMulti();
    ASSERT_NE (multi, nullptr);
    ASSERT_NE (single, nullptr);
    single->setStateInformation (state.getData(), (int) state.getSize());
    juce::MemoryBlock fromSingle;
    single->getStateInformation (fromSingle);

    // The multi-output plug-in receives only what the single one saved, so a kick on channel 2
    // shows that the routing survived that save.
    multi->setStateInformation (fromSingle.getData(), (int) fromSingle.getSize());
    ASSERT_TRUE (multi->enableAllBuses());
    const auto out = render (*multi, 32);
    EXPECT_GT (peak (out, 2), 0.05f) << "the kick is still routed to Out 2";

    // And "Kelvo Lab" plays all of it on its one output.
    const auto one = render (*single, 2);
    // Only the left channels are compared: 0 of Main plus 2, the left of Out 2.
    for (int i = 0; i < one.getNumSamples(); ++i)
        ASSERT_NEAR (one.getSample (0, i), out.getSample (0, i) + out.getSample (2, i), 1e-6f) << i;
}
