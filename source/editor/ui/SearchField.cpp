#include "SearchField.h"

namespace kelvo
{
void SearchField::setHint (const juce::String& text, juce::Colour colour)
{
    hintColour = colour;
    setTextToShowWhenEmpty (text, colour);
}

bool SearchField::showsHint() const
{
    return getTextToShowWhenEmpty().isNotEmpty() && getTotalNumChars() == 0;
}

void SearchField::paintOverChildren (juce::Graphics& g)
{
    // Without the focus the framework draws the hint; with it, the hint is drawn here, where the
    // framework would: inside the border, from the indents, in the field's font.
    if (showsHint() && hasKeyboardFocus (false))
    {
        const auto border = getBorder();
        const juce::Rectangle<int> area (getLeftIndent(), getTopIndent(),
                                         getWidth() - border.getLeftAndRight() - getLeftIndent(),
                                         getHeight() - getTopIndent());
        if (! area.isEmpty())
        {
            g.setColour (hintColour);
            g.setFont (getFont());
            g.drawText (getTextToShowWhenEmpty(), area, getJustificationType(), true);
        }
    }
    juce::TextEditor::paintOverChildren (g);
}

} // namespace kelvo
