#pragma once

#include <JuceHeaders.h>

namespace kelvo::ui
{
/** Tooltips for everything inside one component, driven by the pointer's own events. The
    framework's tooltip window asks the display server where the pointer is eight times a second
    (and makes the desktop do so ten times more), whether the pointer is over the window or not;
    this waits for the pointer instead. A tip shows once the pointer has rested for `delayMs`
    within 12 pixels over a component that has one, changes at once to the next component's tip
    while one is showing (or just went), and goes when the pointer leaves, presses or scrolls; a
    pressed spot shows no tip until the pointer moves. Nothing runs while the pointer is away.

    The tip is drawn by the look and feel's tooltip methods, as a child of the owner that mouse
    clicks pass through. */
class Tips : private juce::MouseListener, private juce::Timer
{
public:
    Tips (juce::Component& owner, int delayMs);
    ~Tips() override;

    /** The tip showing now, or an empty string. */
    juce::String showing() const { return box.isVisible() ? box.text : juce::String(); }

    /** Where the tip is drawn, in the owner's space. */
    juce::Rectangle<int> bounds() const { return box.getBounds(); }

    /** Whether a tip is being waited for: false whenever the pointer is away. */
    bool waiting() const { return isTimerRunning(); }

    // The pointer's events, public for tests that give them by hand.
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    struct Box : juce::Component
    {
        Box();
        void paint (juce::Graphics&) override;
        juce::String text;
    };

    /** The pointer is over `component` (none: away) at `position` in the owner's space. */
    void look (juce::Component* component, juce::Point<int> position);
    void show();
    void hide();
    void timerCallback() override;
    juce::Point<int> inOwner (const juce::MouseEvent&) const;
    static juce::String tipFor (juce::Component&);
    static juce::uint32 now() { return juce::Time::getMillisecondCounter(); }

    juce::Component& owner;
    const int delay;
    Box box;

    juce::Component::SafePointer<juce::Component> under;
    juce::String tipUnder;
    juce::Point<int> position, restingAt, pressedAt { -1, -1 };
    juce::uint32 restingSince = 0, hiddenAt = 0;
    bool hiddenOnce = false;
    bool dismissed = false;
};

} // namespace kelvo::ui
