#include "HostFixture.h"

// A host that reopens a project restores the plug-in's state and also sets its program parameter,
// before or after the restore. Either way the plug-in must come back exactly as it was saved.

using namespace kelvo::host;

namespace
{
    constexpr int chromeRoller = 3;
    constexpr int driveIndex = 18; // "Drive" in the host's order

    /** The plug-in's own state inside a hosted state: the component's bytes, read back as a tree
        (the wrapper's private data after the state is left out). */
    juce::ValueTree pluginTree (const juce::MemoryBlock& hosted)
    {
        const auto head = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize());
        if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
            return {};

        juce::MemoryBlock component;
        if (! component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText()))
            return {};

        const auto xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    }

    /** A hosted state holding `tree` as the component's state. */
    juce::MemoryBlock hostedState (const juce::ValueTree& tree)
    {
        juce::MemoryBlock component;
        juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), component);

        juce::XmlElement head ("VST3PluginState");
        head.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
        juce::MemoryBlock hosted;
        juce::AudioProcessor::copyXmlToBinary (head, hosted);
        return hosted;
    }

    /** The plug-in's state as the host reads it now (this also delivers pending parameter
        changes to the plug-in's controller first, as a host's message loop would). */
    juce::ValueTree stateNow (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock hosted;
        plugin.getStateInformation (hosted);
        return pluginTree (hosted);
    }

    /** A few blocks of audio, so that parameter changes queued for the processor arrive. */
    void play (juce::AudioPluginInstance& plugin)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int i = 0; i < 4; ++i)
        {
            buffer.clear();
            plugin.processBlock (buffer, midi);
        }
    }

    /** Collects the parameter edits the plug-in reports, as a host does to forward them to the
        processor with its next block. */
    struct EditLog : juce::AudioProcessorParameter::Listener
    {
        explicit EditLog (juce::AudioPluginInstance& p) : plugin (p)
        {
            for (auto* parameter : plugin.getParameters())
                parameter->addListener (this);
        }

        ~EditLog() override
        {
            for (auto* parameter : plugin.getParameters())
                parameter->removeListener (this);
        }

        void parameterValueChanged (int index, float value) override { edits.emplace_back (index, value); }
        void parameterGestureChanged (int, bool) override {}

        juce::AudioPluginInstance& plugin;
        std::vector<std::pair<int, float>> edits;
    };

    float storedValue (const juce::ValueTree& state, const juce::String& id)
    {
        return (float) state.getChildWithName ("Controls").getChildWithProperty ("id", id)["value"];
    }

    /** What the user saved: "Chrome Roller" chosen from the host's list, then Drive turned to 70
        and a step painted on track 6. */
    juce::ValueTree savedSession()
    {
        auto plugin = load();
        if (plugin == nullptr)
            return {};
        plugin->prepareToPlay (48000.0, 256);
        plugin->setCurrentProgram (chromeRoller);
        stateNow (*plugin);
        play (*plugin);

        plugin->getParameters()[driveIndex]->setValueNotifyingHost (0.7f);
        play (*plugin);
        auto state = stateNow (*plugin);

        juce::ValueTree painted ("Note");
        painted.setProperty ("b", 0, nullptr);
        painted.setProperty ("l", 5, nullptr);
        painted.setProperty ("i", 1, nullptr);
        painted.setProperty ("on", true, nullptr);
        painted.setProperty ("vel", 99, nullptr);
        state.getChildWithName ("Sequence").appendChild (painted, nullptr);
        return state;
    }
}

TEST (Host, RestoreAndProgramParameterInEitherOrderKeepTheSavedState)
{
    const auto saved = savedSession();
    ASSERT_TRUE (saved.isValid());
    ASSERT_EQ ((int) saved.getChildWithName ("Sequence")["program"], chromeRoller);
    ASSERT_NEAR (storedValue (saved, "drive"), 70.0f, 1e-3f);
    const auto hosted = hostedState (saved);

    // The saved state as a plain restore reads it (the painted step now stored as a page).
    auto reference = load();
    ASSERT_NE (reference, nullptr);
    reference->setStateInformation (hosted.getData(), (int) hosted.getSize());
    const auto expected = stateNow (*reference);
    ASSERT_NEAR (storedValue (expected, "drive"), 70.0f, 1e-3f);

    // The pattern differs from the untouched program's: the painted step is part of it.
    auto untouched = load();
    ASSERT_NE (untouched, nullptr);
    untouched->setCurrentProgram (chromeRoller);
    ASSERT_FALSE (stateNow (*untouched).getChildWithName ("Sequence").isEquivalentTo (expected.getChildWithName ("Sequence")));

    struct Order
    {
        const char* name;
        bool programFirst, programAfter;
    };
    for (const auto order : { Order { "restore, then program", false, true },
                              Order { "program, then restore", true, false },
                              Order { "program, restore, program", true, true } })
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 256);

        if (order.programFirst)
        {
            plugin->setCurrentProgram (chromeRoller);
            play (*plugin);
        }
        plugin->setStateInformation (hosted.getData(), (int) hosted.getSize());
        play (*plugin);
        if (order.programAfter)
        {
            plugin->setCurrentProgram (chromeRoller);
            stateNow (*plugin);
            play (*plugin);
        }

        const auto state = stateNow (*plugin);
        EXPECT_NEAR (storedValue (state, "drive"), 70.0f, 1e-3f) << order.name;
        EXPECT_TRUE (state.getChildWithName ("Sequence").isEquivalentTo (expected.getChildWithName ("Sequence"))) << order.name;
        EXPECT_TRUE (state.getChildWithName ("Controls").isEquivalentTo (expected.getChildWithName ("Controls"))) << order.name;
        EXPECT_NEAR (plugin->getParameters()[driveIndex]->getValue(), 0.7f, 1e-4f) << order.name;
        EXPECT_EQ (plugin->getCurrentProgram(), chromeRoller) << order.name;
    }
}

TEST (Host, EditsOfAProgramChangeForwardedAfterTheRestoreKeepTheSavedState)
{
    // Some hosts queue the edits a plug-in reports and hand them to its processor with the next
    // block; when the program parameter is set just before the restore, the program's own edits
    // then arrive after it. A program change reports only the parameters it changes, each once
    // with its final value: what the saved program left alone (Drive here) is not overwritten.
    const auto saved = savedSession();
    ASSERT_TRUE (saved.isValid());
    const auto hosted = hostedState (saved);

    auto reference = load();
    ASSERT_NE (reference, nullptr);
    reference->setStateInformation (hosted.getData(), (int) hosted.getSize());
    const auto expected = stateNow (*reference);

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);

    std::vector<std::pair<int, float>> queued;
    {
        EditLog log (*plugin);
        plugin->setCurrentProgram (chromeRoller);
        stateNow (*plugin); // the program change reaches the plug-in
        queued = log.edits;
    }
    plugin->setStateInformation (hosted.getData(), (int) hosted.getSize());
    for (const auto& [index, value] : queued)
        plugin->getParameters()[index]->setValue (value);
    play (*plugin);

    const auto state = stateNow (*plugin);
    EXPECT_NEAR (storedValue (state, "drive"), 70.0f, 1e-3f);
    EXPECT_TRUE (state.getChildWithName ("Controls").isEquivalentTo (expected.getChildWithName ("Controls")));
    EXPECT_TRUE (state.getChildWithName ("Sequence").isEquivalentTo (expected.getChildWithName ("Sequence")));
}
