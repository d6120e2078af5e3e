/*
 * Loads the bundle through the fixture's helpers and compares what comes back with fixed
 * expectations. The tests share no variables: those that need a plug-in load their own. Checks
 * that later lines depend on, such as a non-null instance, use ASSERT and end the test, while
 * independent ones use EXPECT so that one run can report several mismatches. Parameters are
 * addressed by their position in the host's list, so their declared order matters.
 */
#include "HostFixture.h"

// Loads the built VST3 bundle the way a host does, through JUCE's VST3 hosting, and checks what a
// host sees: identity, parameters, buses, processing and state.

using namespace kelvo::host;

TEST (Host, IdentityAsAHostSeesIt)
{
    ASSERT_TRUE (juce::File (KELVO_VST3_BUNDLE).isDirectory()) << KELVO_VST3_BUNDLE;
    const auto d = describeBundle();
    EXPECT_EQ (d.name, "Kelvo Lab");
    EXPECT_EQ (d.manufacturerName, "Dasko Audio");
    EXPECT_EQ (d.version, "5.2.0");
    EXPECT_EQ (d.category, "Instrument|Drum");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST (Host, ParametersBusesAndMidi)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Kelvo Lab");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);

    // The processor's parameters come first, in their declared order; the wrapper adds its bypass,
    // a program parameter when there are several programs, and 16 x 130 hidden MIDI-controller
    // parameters that are not automatable.
    const auto& all = plugin->getParameters();
    juce::Array<juce::AudioProcessorParameter*> automatable;
    for (auto* p : all)
        if (p->isAutomatable())
            automatable.add (p);

    const auto programs = plugin->getNumPrograms();
    // With several programs this is 2, so 3101 automatable parameters and 3101 + 2080 = 5181 in
    // total are expected; with one program it is 1, giving 3100 and 5180.
    const auto wrapperOwn = 1 + (programs > 1 ? 1 : 0);
    EXPECT_EQ (automatable.size(), 3099 + wrapperOwn);
    EXPECT_EQ (all.size(), 3099 + wrapperOwn + 16 * 130);

    // Index 3098 is the highest read below. JUCE's Array returns a null pointer for an index out
    // of range, so a shorter list must stop the test before a name is asked for.
    ASSERT_GE (automatable.size(), 3099);
    EXPECT_EQ (automatable[0]->getName (100), "Lane 1 Tune");
    EXPECT_EQ (automatable[18]->getName (100), "Drive");
    EXPECT_EQ (automatable[27]->getName (100), "Internal Tempo");
    EXPECT_EQ (automatable[3098]->getName (100), "Master Punch");

    int bypass = 0;
    for (auto* p : automatable)
        bypass += p->getName (100) == "Bypass" ? 1 : 0;
    EXPECT_EQ (bypass, 1);

    // Only no input and a stereo output are accepted.
    juce::AudioProcessor::BusesLayout mono;
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (mono));

    juce::AudioProcessor::BusesLayout withInput;
    withInput.inputBuses.add (juce::AudioChannelSet::stereo());
    withInput.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (withInput));

    // Applying the layout must fail as well as the query, and the refusal must leave the stereo
    // output in place.
    EXPECT_FALSE (plugin->setBusesLayout (mono));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST (Host, ProcessesEveryBlockSizeAndRateWithoutNaN)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    // One instance goes through all twelve combinations, so preparing again after a release is
    // exercised too.
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto block : { 1, 64, 256, 4096 })
        {
            plugin->setRateAndBufferSizeDetails (rate, block);
            plugin->prepareToPlay (rate, block);
            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            // Covers at least a quarter of a second: at 44100 Hz, 11025 / 4096 is 2 in integer
            // division, plus 1 makes 3 blocks.
            for (int i = 0; i < (int) (rate * 0.25) / block + 1; ++i)
            {
                midi.clear();
                // Offset 0 is the only position that exists in a one-sample block. The key cycles
                // through 36 to 47.
                midi.addEvent (juce::MidiMessage::noteOn (10, 36 + i % 12, (juce::uint8) 110), 0);
                buffer.clear();
                plugin->processBlock (buffer, midi);
                ASSERT_TRUE (cleanOutput (buffer)) << rate << " Hz, " << block << " samples";
            }
            plugin->releaseResources();
        }
}

TEST (Host, StateMovesToASecondInstance)
{
    auto first = load();
    auto second = load();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // The processor's parameters lead the full list, so 18 and 3098 need no filtering for
    // automatable ones here.
    auto& firstParams = first->getParameters();
    firstParams[18]->setValueNotifyingHost (0.25f);  // "Drive"
    firstParams[3098]->setValueNotifyingHost (0.75f); // "Master Punch"

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);
    second->setStateInformation (state.getData(), (int) state.getSize());

    const auto& secondParams = second->getParameters();
    EXPECT_NEAR (secondParams[18]->getValue(), 0.25f, 1e-4f);
    EXPECT_NEAR (secondParams[3098]->getValue(), 0.75f, 1e-4f);

    juce::MemoryBlock again;
    second->getStateInformation (again);
    EXPECT_EQ (again, state) << "state round-trips byte for byte";
}
