#include "Editor.h"
#include "core/Processor.h"

namespace kelvo
{
Editor::Editor (Processor& p)
    : juce::AudioProcessorEditor (p)
{
    setSize (defaultWidth, defaultHeight);
}

void Editor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (background));
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.setFont (juce::Font (28.0f, juce::Font::bold));
    g.drawText ("Kelvo Lab", getLocalBounds(), juce::Justification::centred);
}

} // namespace kelvo
