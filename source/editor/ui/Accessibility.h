#pragma once

#include <JuceHeaders.h>

#include <memory>

// Keyboard focus and accessibility: which controls Tab reaches and in what order, and the titles a
// screen reader announces them by.
namespace kelvo
{
/** Makes `control` one stop of the Tab order, at place `order` among its siblings (0 leaves it to
    the framework's order, after the numbered ones: top to bottom, then left to right). Its
    accessible title becomes `title`, or, when that is empty, its component name (a button without
    either is announced by its text).

    Sliders and scroll bars, which the framework leaves out of the Tab order, become stops. A
    slider's text box and buttons are parts of it rather than stops of their own, and Tab pressed
    inside them moves on from the slider. Other controls keep whether they take the focus. */
void makeTabStop (juce::Component& control, const juce::String& title = {}, int order = 0);

/** Whether the latest press of the mouse on a control that `makeTabStop` gave a focus ring
    landed on `control` (or inside it) since this was last asked for it; asking forgets that press.
    A control that takes the focus from such a press shows no ring: the ring is for the keyboard. */
bool takePointerPress (const juce::Component& control);

/** For a component that takes the keyboard focus itself and holds controls (an overlay, the
    surface): Tab keeps to its controls, and Tab on the component itself moves to its first
    control (Shift+Tab to its last), so its controls form one closed cycle. */
void makeFocusContainer (juce::Component& container, const juce::String& title);

/** A combo box that a screen reader announces by its title (its component name when it has no
    title), with the chosen item as its value. The framework's own box announces the chosen item
    as its title, so every box would be known only by what it currently shows. */
class TitledComboBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

} // namespace kelvo
