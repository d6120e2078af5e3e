#include "AboutPanel.h"
#include "editor/ui/Accessibility.h"
#include "editor/ui/Look.h"

// The maker's site: a build setting (the host name shown and the address opened).
#ifndef KELVO_MAKER_HOST
 #define KELVO_MAKER_HOST "dasko.audio"
#endif
#ifndef KELVO_MAKER_URL
 #define KELVO_MAKER_URL "https://" KELVO_MAKER_HOST
#endif

namespace kelvo
{
namespace
{
    // Layout within the card, relative to its top-left corner.
    const juce::Rectangle<int> linkArea { 110, 161, 180, 24 };
    const juce::Rectangle<int> closeArea { 157, 205, 86, 28 };

    struct Line
    {
        const char* text;
        int y, height;
        float size;
        bool bold;
        juce::Colour colour;
    };
}

AboutPanel::AboutPanel (std::function<void()> closeCallback)
    : onClose (std::move (closeCallback)),
      link (KELVO_MAKER_HOST, juce::URL (KELVO_MAKER_URL)),
      close ("Close")
{
    link.setFont (ui::sansFont (12.195122f), false, juce::Justification::centred);
    link.setColour (juce::HyperlinkButton::textColourId, ui::amber);
    link.setTooltip (KELVO_MAKER_URL);
    close.onClick = [this] { if (onClose) onClose(); };

    setName ("About Kelvo Lab");
    setTitle ("About Kelvo Lab");
    setDescription ("Kelvo Lab by Dasko Audio. Version 5.2.0. Percussion Groovebox.");
    setWantsKeyboardFocus (true);
    makeFocusContainer (*this, "About Kelvo Lab"); // Tab on the panel moves to its buttons

    addAndMakeVisible (link);
    addAndMakeVisible (close);
    makeTabStop (link);
}

juce::Rectangle<int> AboutPanel::card() const noexcept
{
    const auto bounds = getLocalBounds();
    return { bounds.getX() + (bounds.getWidth() - cardWidth) / 2, bounds.getY() + (bounds.getHeight() - cardHeight) / 2,
             cardWidth, cardHeight };
}

void AboutPanel::resized()
{
    const auto corner = card().getPosition();
    link.setBounds (linkArea + corner);
    close.setBounds (closeArea + corner);
}

void AboutPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.66f));

    const auto area = card().toFloat();
    ui::panel (g, area, true);
    g.setColour (ui::amber.withAlpha (0.4f));
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, 399.0f, 247.0f, 8.0f, 1.0f);

    static const Line lines[] {
        { "Kelvo Lab", 18, 34, 23.0f, true, ui::ink },
        { "by Dasko Audio", 52, 22, 13.0f, false, ui::amber },
        { "Version 5.2.0", 84, 20, 13.0f, false, ui::ink },
        { "Percussion Groovebox", 104, 22, 13.0f, false, ui::ink },
    };
    for (const auto& line : lines)
        ui::label (g, line.text, { area.getX() + 24.0f, area.getY() + (float) line.y, 352.0f, (float) line.height },
                   line.size, line.colour, line.bold, juce::Justification::centred);
}

void AboutPanel::mouseUp (const juce::MouseEvent& e)
{
    // Only a click closes, and only one that neither began nor ended on the card. A click is a
    // press that did not move, however long it was held (the framework also counts a long press
    // as a drag, so the distance moved decides).
    if (e.source.hasMovedSignificantlySincePressed())
        return;
    const auto area = card();
    if (! area.contains (e.getMouseDownPosition()) && ! area.contains (e.getPosition()) && onClose)
        onClose();
}

bool AboutPanel::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (onClose)
        onClose();
    return true;
}

} // namespace kelvo
