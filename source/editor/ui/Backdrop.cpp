/*
 * Keeps one picture, as wide as the owner and at device resolution, and copies from it the part
 * that lies behind the component being painted. The image starts uninitialised, so the painter has
 * to cover all of it.
 */
#include "Backdrop.h"
#include "Look.h"

namespace kelvo::ui
{
Backdrop::Backdrop (juce::Component& o, int h, std::function<void (juce::Graphics&, int)> paint)
    : owner (o), height (h), painter (std::move (paint))
{
}

void Backdrop::paintBehind (juce::Graphics& g, const juce::Component& component)
{
    const auto resolution = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (image.isNull() || width != owner.getWidth() || scale != resolution)
    {
        width = owner.getWidth();
        scale = resolution;
        image = juce::Image (juce::Image::RGB, juce::jmax (1, juce::roundToInt ((float) width * scale)),
                             juce::jmax (1, juce::roundToInt ((float) height * scale)), false, juce::SoftwareImageType());
        juce::Graphics b (image);
        b.addTransform (juce::AffineTransform::scale (scale));
        painter (b, width);
    }
    const auto at = owner.getLocalPoint (&component, juce::Point<int>());
    // For a child at (100, 40) the picture shifts by (-100, -40), which lines it up with the
    // owner's origin.
    copyImage (g, image, juce::AffineTransform::scale (1.0f / scale).translated ((float) -at.x, (float) -at.y));
}

} // namespace kelvo::ui
