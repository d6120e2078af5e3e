#pragma once

#include <JuceHeaders.h>

namespace kelvo
{
/** Writes `tree` into `destination` as the framework's binary wrapping of its XML text: byte for
    byte what AudioProcessor::copyXmlToBinary (*tree.createXml(), destination) writes, without
    building the XML elements first and with each distinct number turned into text once (a state
    holds 3,099 parameter values, mostly a few dozen distinct ones). */
void writeStateBinary (const juce::ValueTree& tree, juce::MemoryBlock& destination);

} // namespace kelvo
