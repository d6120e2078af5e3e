/*
 * Looks up a variant's drag style, drag length and hover pop-up in setupOf and applies them to a
 * slider with the settings all variants share. A new variant needs its own case there, or it falls
 * through to the circular drag of the last return.
 */
#include "Knobs.h"

namespace kelvo::ui
{
namespace
{
    struct KnobSetup
    {
        juce::Slider::SliderStyle style;
        int dragPixels;    // for the whole range, in a linear drag
        bool popupOnHover; // besides while dragged
    };

    KnobSetup setupOf (Knob variant) noexcept
    {
        switch (variant)
        {
            case Knob::gridRow:   return { juce::Slider::Rotary, 250, true };
            case Knob::rack:      return { juce::Slider::RotaryHorizontalVerticalDrag, 250, false };
            case Knob::stepValue: return { juce::Slider::RotaryHorizontalVerticalDrag, 140, false };
        }
        return { juce::Slider::Rotary, 250, false };
    }
}

void makeKnob (juce::Slider& knob, Knob variant, juce::Component* popupParent)
{
    const auto setup = setupOf (variant);
    knob.setSliderStyle (setup.style);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The final true stops a circular drag at either end instead of letting it wrap round.
    knob.setRotaryParameters (knobArcStart, knobArcEnd, true);
    knob.setMouseDragSensitivity (setup.dragPixels);
    knob.setPopupDisplayEnabled (true, setup.popupOnHover, popupParent, knobPopupMs);
}

} // namespace kelvo::ui
