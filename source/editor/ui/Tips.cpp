/*
 * Shows tooltips in a child box of the owner, timed by how long the pointer rests. The pointer
 * events all lead to look(), which records the component, its tip and the position, restarts the
 * rest period if needed, and then shows, hides or sets the timer. The timer calls look() again
 * with the recorded state, so one set of rules decides in both cases.
 */
#include "Tips.h"

namespace kelvo::ui
{
namespace
{
constexpr int restRadius = 12;   // pixels the pointer may drift while resting
constexpr int switchWindow = 500; // ms after a tip went in which the next one shows at once
} // namespace

Tips::Box::Box()
{
    setOpaque (true);
    setAlwaysOnTop (true);
    // If the box caught the pointer, appearing beneath it would make the component under it look
    // left, and the tip would vanish.
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
}

void Tips::Box::paint (juce::Graphics& g)
{
    getLookAndFeel().drawTooltip (g, text, getWidth(), getHeight());
}

Tips::Tips (juce::Component& o, int delayMs) : owner (o), delay (delayMs)
{
    owner.addChildComponent (box);
    owner.addMouseListener (this, true);
}

Tips::~Tips()
{
    owner.removeMouseListener (this);
}

juce::Point<int> Tips::inOwner (const juce::MouseEvent& e) const
{
    return e.getEventRelativeTo (&owner).getPosition();
}

juce::String Tips::tipFor (juce::Component& c)
{
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() || c.isCurrentlyBlockedByAnotherModalComponent())
        return {};
    if (auto* client = dynamic_cast<juce::TooltipClient*> (&c))
        return client->getTooltip();
    return {};
}

void Tips::mouseEnter (const juce::MouseEvent& e) { look (e.eventComponent, inOwner (e)); }
void Tips::mouseMove (const juce::MouseEvent& e) { look (e.eventComponent, inOwner (e)); }
void Tips::mouseExit (const juce::MouseEvent& e) { look (nullptr, inOwner (e)); }

void Tips::mouseDown (const juce::MouseEvent& e)
{
    pressedAt = inOwner (e);
    if (box.isVisible())
        dismissed = true;
    look (e.eventComponent, pressedAt);
}

void Tips::mouseUp (const juce::MouseEvent& e) { look (e.eventComponent, inOwner (e)); }

void Tips::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&)
{
    if (box.isVisible())
        dismissed = true;
    look (e.eventComponent, inOwner (e));
}

void Tips::look (juce::Component* component, juce::Point<int> at)
{
    const auto tip = component != nullptr ? tipFor (*component) : juce::String();
    const bool changed = tip != tipUnder || component != under.getComponent();
    const auto time = now();
    position = at;
    under = component;
    tipUnder = tip;
    // Small drifts are measured from where the rest began, so they do not restart the wait.
    if (changed || dismissed || at.getDistanceFrom (restingAt) > restRadius)
    {
        restingSince = time;
        restingAt = at;
    }

    // While a tip shows or has just gone, a changed target shows its tip without the delay.
    if (box.isVisible() || (hiddenOnce && time < hiddenAt + (juce::uint32) switchWindow))
    {
        stopTimer();
        if (component == nullptr || dismissed || tip.isEmpty())
            hide();
        else if (changed)
            show();
        else if (! box.isVisible())
            startTimer ((int) (hiddenAt + (juce::uint32) switchWindow - time)); // then wait as usual
        return;
    }

    if (tip.isEmpty())
    {
        stopTimer();
        return;
    }
    // With a delay of 700 and a rest begun 400 ms ago, the timer gets the remaining 300.
    const auto due = restingSince + (juce::uint32) delay;
    if (time >= due)
    {
        stopTimer();
        show();
    }
    else
        startTimer ((int) (due - time));
}

void Tips::timerCallback()
{
    stopTimer();
    look (under.getComponent(), position);
}

void Tips::show()
{
    // Releasing the button brings the tip back as a change, which would show it again at once on
    // the pressed spot.
    if (position == pressedAt)
        return;
    if (box.text != tipUnder)
    {
        box.text = tipUnder;
        box.repaint();
    }
    box.setBounds (owner.getLookAndFeel().getTooltipBounds (tipUnder, position, owner.getLocalBounds()));
    box.setVisible (true);
    box.toFront (false);
    dismissed = false;
}

void Tips::hide()
{
    dismissed = false;
    // Leaving early keeps hiddenAt untouched, so a tip that was only awaited does not open the
    // quick-switch window.
    if (! box.isVisible())
        return;
    box.setVisible (false);
    box.text = {};
    hiddenAt = now();
    hiddenOnce = true;
}

} // namespace kelvo::ui
