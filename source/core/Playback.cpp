#include "Processor.h"

namespace kelvo
{
void Processor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    hostRate = newSampleRate;
    lastFired.fill (-1);
    lastPosition = -1.0;
    clipPosition.fill (-1.0);
    playhead = -1.0f;
    position = 0.0;
    levelLeft = 0.0f;
    levelRight = 0.0f;
}

void Processor::reset()
{
    lastFired.fill (-1);
    clipPosition.fill (-1.0);
    levelLeft = 0.0f;
    levelRight = 0.0f;
}

double Processor::getTailLengthSeconds() const { return 0.0; }

void Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    if (buffer.getNumChannels() < 2 || buffer.getNumSamples() == 0)
    {
        midi.clear();
        return;
    }

    pickUpEdits();
    midi.clear();
}

} // namespace kelvo
