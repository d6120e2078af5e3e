#pragma once

#include <JuceHeaders.h>

namespace kelvo
{
class Processor;

/** The plug-in's window. */
class Editor : public juce::AudioProcessorEditor
{
public:
    explicit Editor (Processor& processor);

    void paint (juce::Graphics& g) override;

    static constexpr int defaultWidth = 1280, defaultHeight = 800;
    static constexpr juce::uint32 background = 0xFF070B14;
};

} // namespace kelvo
