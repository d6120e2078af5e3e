#include "Processor.h"

namespace kelvo
{
int Processor::getNumPrograms() { return 1; }

int Processor::getCurrentProgram()
{
    const juce::SpinLock::ScopedLockType lock (editLock);
    drainRecordings();
    return edited.program;
}

void Processor::setCurrentProgram (int) {}

const juce::String Processor::getProgramName (int index) { return index == 0 ? "Init" : juce::String(); }

void Processor::getStateInformation (juce::MemoryBlock& destination)
{
    const auto state = parameters.copyState();
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destination);
}

void Processor::setStateInformation (const void* data, int size)
{
    restore (data, size);
}

bool Processor::restore (const void* data, int size)
{
    const auto xml = getXmlFromBinary (data, size);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return false;
    parameters.replaceState (juce::ValueTree::fromXml (*xml));
    return true;
}

} // namespace kelvo
