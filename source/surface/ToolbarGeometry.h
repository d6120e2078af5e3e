#pragma once

#include <JuceHeaders.h>

namespace kelvo
{
/** Where the toolbar's parts lie, in logical pixels, for a surface `width` wide (at least 1280;
    the bank box takes a third of the extra width and the kit box the rest): the raised panel,
    the logo, every control and the caption above a box. Layout, painting and repaint regions
    all read it. */
struct ToolbarGeometry
{
    int width = 1280;

    static constexpr int controlY = 24, controlHeight = 32;
    static constexpr int captionY = 7, captionHeight = 15;

    int third() const noexcept { return (width - 1280) / 3; }

    /** Everything the toolbar paints, its panel's shadow included. */
    juce::Rectangle<int> area() const noexcept { return { 0, 0, width, 68 }; }
    juce::Rectangle<float> panel() const noexcept { return { 4, 4, (float) width - 8.0f, 62 }; }

    juce::Rectangle<int> browse() const noexcept { return control (189, 81); }
    juce::Rectangle<int> bank() const noexcept { return control (279, third() + 118); }
    juce::Rectangle<int> previous() const noexcept { return control (third() + 401, 26); }
    juce::Rectangle<int> kit() const noexcept { return control (third() + 431, width - third() - 1129); }
    juce::Rectangle<int> next() const noexcept { return control (width - 694, 26); }
    juce::Rectangle<int> file() const noexcept { return control (width - 664, 36); }
    juce::Rectangle<int> stop() const noexcept { return control (width - 617, 56); }
    juce::Rectangle<int> play() const noexcept { return control (width - 557, 56); }
    juce::Rectangle<int> pause() const noexcept { return control (width - 497, 63); }
    juce::Rectangle<int> rec() const noexcept { return control (width - 430, 57); }
    juce::Rectangle<int> tempo() const noexcept { return control (width - 347, 135); }
    juce::Rectangle<int> clock() const noexcept { return control (width - 197, 94); }
    juce::Rectangle<int> about() const noexcept { return control (width - 95, 68); }

    /** The caption line above a control ("BANK", "BPM" ...). */
    static juce::Rectangle<float> captionOver (juce::Rectangle<int> control) noexcept
    {
        return { (float) control.getX() + 1.0f, (float) captionY, (float) control.getWidth() - 2.0f, (float) captionHeight };
    }

private:
    static juce::Rectangle<int> control (int x, int w) noexcept { return { x, controlY, w, controlHeight }; }
};

} // namespace kelvo
