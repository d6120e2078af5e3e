#pragma once

#include <JuceHeaders.h>

// The editor's knobs: every rotary control is set up here, by the variant its place calls for.
namespace kelvo::ui
{
/** How a knob turns and shows its value. The variants differ on purpose:
    - `gridRow`: the small knobs of a step grid row turn by circular drag (the pointer goes round
      the knob), since the rows are dense and a vertical drag would run into the next row; their
      value pops up on hover as well as on drag, on the desktop, above the grid's clipping.
    - `rack`: the FX rack's knobs turn by a linear drag of 250 px for the whole range (the
      framework's default), the value popping up inside the rack while dragged.
    - `stepValue`: the step strip's value knobs and the punch knob turn by a shorter linear drag of
      140 px, as they are edited in quick passes; their value pops up in the surface. */
enum class Knob
{
    gridRow,
    rack,
    stepValue
};

/** The arc every knob sweeps, in radians clockwise from 12 o'clock. */
inline constexpr float knobArcStart = 3.77f, knobArcEnd = 8.8f;

/** How long a knob's value stays up after the last change, in milliseconds. */
inline constexpr int knobPopupMs = 2000;

/** Sets `knob` up as the given variant: rotary style, no text box, the shared arc, the variant's
    drag and value pop-up (shown in `popupParent`, or on the desktop when it is null). */
void makeKnob (juce::Slider& knob, Knob variant, juce::Component* popupParent = nullptr);

} // namespace kelvo::ui
