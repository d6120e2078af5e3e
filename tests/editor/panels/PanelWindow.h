#pragma once

#include "editor/ui/Look.h"

#include <gtest/gtest.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); // the message loop's own step
}

namespace kelvo::testing
{
inline bool haveDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

/** A real top-level window holding one panel at the origin, with the editor's skin installed and
    acting as the drag-and-drop container (as the surface does). Mouse and key events go through
    the window's peer, so the framework's own hit testing, capture and dispatch run exactly as for
    events from the window system. */
class PanelWindow : public juce::Component,
                    public juce::DragAndDropContainer
{
public:
    PanelWindow (juce::Component& panel, int width, int height, int spareWidth = 0)
    {
        // JUCE installs its X error handlers only for applications; without them a window on a
        // display with no window manager can end the process.
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
        setLookAndFeel (&skin);
        addAndMakeVisible (panel);
        panel.setBounds (0, 0, width, height);
        setBounds (0, 0, width + spareWidth, height);
        addToDesktop (0);
        setVisible (true);
    }

    /** Waits (up to ten seconds; a loaded machine maps windows late) until the window system has
        mapped the window and given it the keyboard focus, which text editing needs. */
    bool takeFocus() { return takeFocus (peer()); }

    /** The same for any window's peer. */
    static bool takeFocus (juce::ComponentPeer& p)
    {
        return pumpUntil ([&p]
        {
            if (! p.isFocused())
                p.grabFocus();
            return p.isFocused();
        });
    }

    ~PanelWindow() override
    {
        removeFromDesktop();
        setLookAndFeel (nullptr);
    }

    juce::ComponentPeer& peer() { return *getPeer(); }

    void move (juce::Point<float> at) { send (at, {}); }
    void press (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        time += 1000; // far apart, so presses never pair up into double clicks
        send (at, {});
        send (at, mods);
    }
    void drag (juce::Point<float> to, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier) { send (to, mods); }
    void release (juce::Point<float> at) { send (at, {}); }
    void click (juce::Point<float> at) { press (at); release (at); }

    /** A press, a drag in `steps` moves and a release. */
    void dragFromTo (juce::Point<float> from, juce::Point<float> to, int steps = 8)
    {
        press (from);
        for (int i = 1; i <= steps; ++i)
            drag (from + (to - from) * ((float) i / (float) steps));
        release (to);
    }

    /** Types text into whatever has the keyboard focus, then presses return (which a text
        editor answers with a posted message, so the loop runs briefly). */
    void type (const juce::String& text)
    {
        for (auto c : text)
            peer().handleKeyPress (juce::KeyPress ((int) c, {}, c));
        peer().handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        pump();
    }

    /** Centre of a child component, in window coordinates. */
    juce::Point<float> centreOf (const juce::Component& c) const
    {
        return getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

    /** Delivers the messages posted to the message thread for `ms` milliseconds (this build
        permits no modal loops, so runDispatchLoopUntil is not available). What is already posted
        is delivered even when the thread gets the processor back late. */
    static void pump (int ms = 30)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        pumpPending();
        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    /** Delivers every message already posted (a click's, a text editor's change, a drop); stops
        after five seconds should timers keep the queue from ever running empty. */
    static void pumpPending()
    {
        const auto end = juce::Time::getMillisecondCounter() + 5000;
        while (juce::dispatchNextMessageOnSystemQueue (true) && juce::Time::getMillisecondCounter() < end) {}
    }

    /** Runs the message loop until `done` holds, for at most `ms` milliseconds (generous: a
        loaded machine delivers timers and window events late); returns `done()`. */
    template <typename Predicate>
    static bool pumpUntil (Predicate done, int ms = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (! done() && juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        return done();
    }

    ui::Skin skin;

private:
    void send (juce::Point<float> at, juce::ModifierKeys mods)
    {
        time += 20;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                 juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, time);
    }

    juce::int64 time = juce::Time::currentTimeMillis();
};

} // namespace kelvo::testing
