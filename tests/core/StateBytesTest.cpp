/*
 * Compares the bytes a processor writes as its state with the bytes JUCE makes from a ValueTree
 * with the same content. One helper builds that reference from the snapshot, the bank and the
 * parameter tree, and the other asks the processor itself. A single processor passes through three
 * stages, new, changed and restored, so each comparison also covers what the earlier stages left
 * behind.
 */
#include "core/Processor.h"
#include "pattern/Serialization.h"

#include <gtest/gtest.h>

using namespace kelvo;

namespace
{
/** The state as the framework's own tree-to-XML conversion writes it: the bytes the processor's
    state must match exactly. */
juce::MemoryBlock referenceState (Processor& p)
{
    juce::ValueTree root ("KelvoLab");
    root.setProperty ("version", 6, nullptr);
    // Child order decides byte order, so the packed sequence has to come before the parameter
    // tree.
    root.appendChild (pack (p.snapshot(), *p.bank), nullptr);
    root.appendChild (p.parameters.copyState(), nullptr);

    juce::MemoryBlock state;
    if (const auto xml = root.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, state);
    return state;
}

juce::MemoryBlock stateOf (Processor& p)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    return state;
}
} // namespace

TEST (StateBytes, MatchTheFrameworksTreeConversion)
{
    Processor p;
    EXPECT_EQ (stateOf (p), referenceState (p)) << "a new instance";

    // Values with long or short texts, negative, large and in-between ones.
    const std::pair<const char*, float> settings[] { { "tail", 2.36f }, { "delayMs", 1600.0f }, { "pan3", -18.0f },
                                                     { "bpm", 124.7f }, { "toDelay200", 0.3f }, { "volume9", -59.9f },
                                                     { "master", 0.0f }, { "mute7", 1.0f }, { "punch", -100.0f } };
    for (const auto& [id, value] : settings)
        p.setParam (id, value);
    EXPECT_EQ (stateOf (p), referenceState (p)) << "after parameter changes";

    // A restored state keeps its own texts, its unknown attributes and children until written.
    auto tree = juce::ValueTree::fromXml (*juce::AudioProcessor::getXmlFromBinary (stateOf (p).getData(), (int) stateOf (p).getSize()));
    // A ValueTree refers to shared data, so edits made through `controls` also show up in `tree`
    // when it is turned back into XML.
    auto controls = tree.getChildWithName ("Controls");
    controls.setProperty ("note", "from <another> \"host\" & more", nullptr);
    controls.setProperty ("lines", juce::String (juce::CharPointer_UTF8 ("two\nlines\r\tand \xc3\xbc, \xe2\x82\xac, \xf0\x9f\x8e\xb5 `^")), nullptr);
    controls.setProperty ("empty", "", nullptr);
    controls.setProperty ("whole", 7, nullptr);
    controls.setProperty ("large", 1.0e300, nullptr);
    controls.setProperty ("tiny", -2.5e-9, nullptr);
    // The trailing zero exists only in the stored text, so it is lost if the value is printed
    // afresh from a float.
    controls.getChild (0).setProperty ("value", "12.50", nullptr);
    // Binary data has no plain XML text; JUCE writes it as Base64 under a prefixed attribute name.
    controls.getChild (1).setProperty ("extra", juce::var (juce::MemoryBlock ("\x01\x02\x03", 3)), nullptr);
    juce::ValueTree nested ("Nested");
    nested.setProperty ("x", 0.1, nullptr);
    controls.getChild (2).appendChild (nested, nullptr);
    juce::ValueTree unknown ("PARAM");
    unknown.setProperty ("id", "notAParameter", nullptr);
    unknown.setProperty ("value", 3.25, nullptr);
    controls.appendChild (unknown, nullptr);

    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), edited);
    ASSERT_TRUE (p.restore (edited.getData(), (int) edited.getSize()));
    EXPECT_EQ (stateOf (p), referenceState (p)) << "after a restore";
}
