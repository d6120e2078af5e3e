#pragma once

#include <JuceHeaders.h>

#include <functional>

namespace kelvo
{
/** The overlay that dims the editor and shows a card with the product, the maker, the version and
    a link to the maker's site. It closes itself (through `onClose`) on "Close", on Escape and on a
    click outside the card. */
class AboutPanel : public juce::Component
{
public:
    explicit AboutPanel (std::function<void()> onClose);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** The card's bounds: 400 x 248, centred in the panel. */
    juce::Rectangle<int> card() const noexcept;

    static constexpr int cardWidth = 400, cardHeight = 248;

    std::function<void()> onClose;
    juce::HyperlinkButton link; // the maker's web address, opened in the default browser
    juce::TextButton close;     // "Close"
};

} // namespace kelvo
