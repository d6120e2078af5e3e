#pragma once

#include <JuceHeaders.h>

#include <functional>

namespace kelvo::ui
{
/** What a component paints behind its children that changes only with its width (the window
    background, the panels, the logo, fixed captions), drawn once at the resolution it is shown at
    and copied from then on. A child that is opaque copies the part behind it into its own
    painting, so that its frequent repaints (a playhead, a meter) never make the owner paint. */
class Backdrop
{
public:
    /** `paint` draws the picture for the owner's width, in the owner's space, `height` high. */
    Backdrop (juce::Component& owner, int height, std::function<void (juce::Graphics&, int width)> paint);

    /** Copies the picture behind `component` (the owner or one inside it) into `g`, its
        graphics, for what `g` is painting now; first drawn again if the owner's width or the
        resolution changed. */
    void paintBehind (juce::Graphics& g, const juce::Component& component);

private:
    juce::Component& owner;
    const int height;
    std::function<void (juce::Graphics&, int)> painter;
    juce::Image image;
    int width = 0;
    float scale = 0.0f;
};

} // namespace kelvo::ui
