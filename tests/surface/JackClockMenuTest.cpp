/*
 * Drives the surface's clock menu against a fake JACK clock. The fake is installed first, then the
 * processor and the surface are built on it; the tests pass menu ids to clockChosen() and read
 * back the clock's mode, the pattern's MIDI-only flag, the button text and the ticked items.
 * Setting the fake's jack flag and calling sync() stands for the app moving on or off JACK.
 */
#include "SurfaceFixture.h"

#include "core/JackTransport.h"

#include <gtest/gtest.h>

// The standalone app's clock menu on JACK: it offers to follow the transport or to lead it, and
// the choice goes to the app's JACK clock (which keeps it with the app's settings).

using namespace kelvo;

namespace
{
    // Hands the chosen mode to the transport and counts the calls, so a test can tell a choice
    // that reached the clock from one that did not.
    struct FakeJackClock : JackClock
    {
        bool jack = true;
        int choices = 0;
        bool onJack() const override { return jack; }
        void choose (JackTransport::Mode mode) override { transport.setMode (mode); ++choices; }
    };

    // The lambda in InstalledClock captures nothing and finds the current test's clock through
    // this pointer.
    FakeJackClock* installed = nullptr;

    /** Installs the app's clock before the processor is made. */
    struct InstalledClock
    {
        FakeJackClock clock;
        InstalledClock()
        {
            installed = &clock;
            JackClock::standalone = [] { return (JackClock*) installed; };
            // JUCE gives this type to the next processor constructed, so it has to be set before
            // the Processor member is made.
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        }
        ~InstalledClock() { JackClock::standalone = nullptr; }
    };

    // The base class is constructed before the members and destroyed after them, so the clock is
    // in place for the whole life of the processor and the surface.
    struct StandaloneOnJack : InstalledClock
    {
        Processor processor;
        Surface surface { processor, {} };
        SurfaceTestAccess access { surface };

        // By now the processor has taken its wrapper type; resetting it keeps processors made
        // later from counting as standalone.
        StandaloneOnJack() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }

        // Builds the menu anew on each call and returns its top-level texts in order, with " *"
        // added to a ticked item.
        juce::StringArray items()
        {
            juce::StringArray texts;
            const auto menu = surface.clockMenu();
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                texts.add (it.getItem().text + (it.getItem().isTicked ? " *" : ""));
            return texts;
        }
    };
}

TEST (JackClockMenu, OffersTheJackClocksOnlyWhileTheAppRunsOnJack)
{
    StandaloneOnJack app;
    ASSERT_EQ (app.processor.getJackClock(), &app.clock);

    app.clock.jack = false;
    EXPECT_EQ (app.items(), (juce::StringArray { "Internal clock", "Incoming MIDI only", "MIDI input bank" }));

    app.clock.jack = true;
    EXPECT_EQ (app.items(), (juce::StringArray { "Internal clock", "Incoming MIDI only", "Follow JACK transport",
                                                 "Be JACK timebase master", "MIDI input bank" }));
}

TEST (JackClockMenu, TheChoiceGoesToTheAppsClockAndShowsOnTheButton)
{
    StandaloneOnJack app;
    // Starting with MIDI only switched on makes the first case, following JACK, prove that it
    // switches the flag off.
    app.processor.change ([] (Sequence& s) { s.midiOnly = true; }, false);
    app.surface.sync();

    struct Case { int id; JackTransport::Mode mode; bool midiOnly; const char* button; const char* ticked; };
    // Follow comes a second time after MIDI only, so the way back from that choice is covered too.
    // A null last field means that neither JACK item may be ticked.
    for (const auto& c : { Case { 4, JackTransport::Mode::follow, false, "JACK sync", "Follow JACK transport *" },
                           Case { 5, JackTransport::Mode::master, false, "JACK master", "Be JACK timebase master *" },
                           Case { 3, JackTransport::Mode::off, true, "MIDI only", nullptr },
                           Case { 4, JackTransport::Mode::follow, false, "JACK sync", "Follow JACK transport *" },
                           Case { 1, JackTransport::Mode::off, false, "Internal", nullptr } })
    {
        SCOPED_TRACE (c.id);
        // Started before each choice, so that the check of playing below shows the choice leaving
        // it stopped.
        app.processor.startTransport();
        app.surface.clockChosen (c.id);
        EXPECT_EQ (app.clock.chosen(), c.mode);
        EXPECT_EQ (app.surface.sequence.midiOnly, c.midiOnly);
        EXPECT_FALSE (app.processor.playing.load());
        EXPECT_EQ (app.access.clockButton().getButtonText(), c.button);
        const auto items = app.items();
        EXPECT_EQ (items.contains ("Follow JACK transport *") || items.contains ("Be JACK timebase master *"), c.ticked != nullptr);
        if (c.ticked != nullptr)
        {
            EXPECT_TRUE (items.contains (c.ticked));
        }
    }
    // All five choices reach the clock: ids 3 and 1 pass it Mode::off instead of bypassing it.
    EXPECT_EQ (app.clock.choices, 5);

    // Off JACK the app runs on its own clock, whatever was chosen.
    app.surface.clockChosen (5);
    app.clock.jack = false;
    app.surface.sync();
    EXPECT_EQ (app.access.clockButton().getButtonText(), "Internal");
    app.clock.jack = true;
    app.surface.clockChosen (1);

    // Dismissing the menu changes nothing.
    app.surface.clockChosen (0);
    // Five from the loop plus ids 5 and 1 make seven; id 0, which a JUCE menu returns when
    // dismissed, adds none.
    EXPECT_EQ (app.clock.choices, 7);

    // Off JACK the app runs on its own clock, whatever was chosen.
    app.surface.clockChosen (5);
    app.clock.jack = false;
    app.surface.sync();
    EXPECT_EQ (app.access.clockButton().getButtonText(), "Internal");
    app.clock.jack = true;
    app.surface.clockChosen (1);
    // Clock choices are not undoable, even where they change the pattern's MIDI-only flag.
    EXPECT_TRUE (app.surface.undoStack.empty());
}

TEST (JackClockMenu, TheTempoControlStaysWhileTheTransportGivesNoTempo)
{
    StandaloneOnJack app;
    app.surface.clockChosen (4);
    app.processor.hostSynced = true;

    // The second false checks that the control comes back after having been hidden.
    for (const bool given : { false, true, false })
    {
        app.processor.tempoFromHost = given;
        app.surface.sync();
        EXPECT_EQ (app.access.tempoSlider().isVisible(), ! given) << given;
    }
}
