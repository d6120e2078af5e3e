#pragma once

#include <JuceHeaders.h>

namespace kelvo
{
/** A text field for a search whose hint shows whenever it is empty, also while it has the
    keyboard focus, where the framework's own field hides it. A search field takes the focus as
    soon as its panel opens, so the hint would otherwise never be seen there. */
class SearchField : public juce::TextEditor
{
public:
    using juce::TextEditor::TextEditor;

    /** The hint shown while the field is empty, and its colour. */
    void setHint (const juce::String& text, juce::Colour colour);

    /** Whether the hint is drawn now. */
    bool showsHint() const;

    void paintOverChildren (juce::Graphics&) override;

private:
    juce::Colour hintColour;
};

} // namespace kelvo
