#include "Processor.h"

// The processor's outputs: one stereo output, or for the multi-output plug-in the main output and
// 15 stereo outputs that the host may switch on, to which tracks can be routed.
namespace kelvo
{
juce::String Processor::outputName (int output)
{
    return output <= 0 ? juce::String ("Main") : "Out " + juce::String (output + 1);
}

juce::AudioProcessor::BusesProperties Processor::outputBuses (bool multi)
{
    if (! multi)
        return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);

    auto buses = BusesProperties().withOutput (outputName (0), juce::AudioChannelSet::stereo(), true);
    for (int o = 1; o < limits::outputs; ++o)
        buses = buses.withOutput (outputName (o), juce::AudioChannelSet::stereo(), false);
    return buses;
}

bool Processor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    if (! layout.getMainInputChannelSet().isDisabled()
        || layout.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    // The extra outputs are each stereo or off.
    for (int o = 1; o < layout.outputBuses.size(); ++o)
        if (const auto& set = layout.outputBuses.getReference (o); ! set.isDisabled() && set != juce::AudioChannelSet::stereo())
            return false;
    return true;
}

/** Audio thread, start of every block: where each output's channels are in this block's buffer.
    An output the host has switched off, or one the buffer lacks, is folded into the main one. */
void Processor::routeOutputs (int bufferChannels) noexcept
{
    outputChannels.fill (0);
    if (! multiOutput)
        return;

    int channel = 0;
    const auto count = std::min (getBusCount (false), limits::outputs);
    for (int o = 0; o < count; ++o)
    {
        const auto* bus = getBus (false, o);
        const auto width = bus != nullptr && bus->isEnabled() ? bus->getNumberOfChannels() : 0;
        if (o > 0 && width == 2 && channel + 2 <= bufferChannels)
            outputChannels[(size_t) o] = channel;
        channel += width;
    }
}

} // namespace kelvo
