#include "editor/panels/AboutPanel.h"
#include "editor/ui/Look.h"
#include "TextRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelvo;

namespace
{
    // JUCE installs its X error handlers only for applications; marking this test program as one
    // lets real windows open and close on a display without a window manager, as in a host.
    juce::JUCEApplicationBase* noApplication() { return nullptr; }
    const bool markedAsApplication = [] { juce::JUCEApplicationBase::createInstance = &noApplication; return true; }();

    bool hasDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

    /** Runs with PATH naming an empty folder and no display, so no browser can start, and with the
        launcher's complaints sent to /dev/null; restores all three. */
    struct NoBrowser
    {
        NoBrowser()
        {
            folder.createDirectory();
            setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
            unsetenv ("DISPLAY");
            const auto null = open ("/dev/null", O_WRONLY);
            dup2 (null, STDERR_FILENO);
            close (null);
        }
        ~NoBrowser()
        {
            dup2 (savedStderr, STDERR_FILENO);
            close (savedStderr);
            setenv ("PATH", path.toRawUTF8(), 1);
            if (display.isNotEmpty())
                setenv ("DISPLAY", display.toRawUTF8(), 1);
            folder.deleteRecursively();
        }

        /** Waits (up to 10 s) for the launcher's shell to end; its exit status, or -1. */
        static int launcherStatus()
        {
            for (int i = 0; i < 1000; ++i)
            {
                int status = 0;
                if (waitpid (-1, &status, WNOHANG) > 0)
                    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
                juce::Thread::sleep (10);
            }
            return -1;
        }

        const juce::String path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        const juce::String display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        const juce::File folder = juce::File::createTempFile ("kelvo-no-browser");
        const int savedStderr = dup (STDERR_FILENO);
    };

    /** The panel over a stand-in for the editor, in a real window, driven through the window's peer. */
    struct Window
    {
        Window()
        {
            panel.setLookAndFeel (&skin);
            panel.setBounds (0, 0, 1280, 800);
            host.setSize (1280, 800);
            host.addAndMakeVisible (panel);
            host.addToDesktop (0);
            host.setVisible (true);
            peer = host.getPeer();
        }
        ~Window()
        {
            host.removeFromDesktop();
            panel.setLookAndFeel (nullptr);
        }

        void send (juce::Point<float> position, bool down, int millisecondsLater)
        {
            time += millisecondsLater;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                    down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                    juce::MouseInputSource::defaultPressure, 0.0f, time);
        }
        void click (juce::Point<float> at) { press (at, at); }
        /** A quick press (a long one would count as a drag), apart from the last so it is not a double click. */
        void press (juce::Point<float> from, juce::Point<float> to)
        {
            send (from, false, 600);
            send (from, true, 10);
            send (to, true, 10);
            send (to, false, 10);
        }

        ui::Skin skin;
        int closes = 0;
        juce::Component host;
        AboutPanel panel { [this] { ++closes; } };
        juce::ComponentPeer* peer = nullptr;
        juce::int64 time = juce::Time::currentTimeMillis();
    };
}

TEST (AboutPanel, CardLayoutAndPainting)
{
    ui::Skin skin;
    AboutPanel panel ({});
    panel.setLookAndFeel (&skin);
    panel.setBounds (0, 0, 1280, 800);

    EXPECT_EQ (panel.card(), juce::Rectangle<int> (440, 276, 400, 248));
    EXPECT_EQ (panel.link.getBounds(), juce::Rectangle<int> (550, 437, 180, 24));
    EXPECT_EQ (panel.close.getBounds(), juce::Rectangle<int> (597, 481, 86, 28));
    EXPECT_EQ (panel.close.getButtonText(), "Close");
    EXPECT_EQ (panel.link.getButtonText(), "dasko.audio");
    EXPECT_EQ (panel.link.getURL().toString (true), "https://dasko.audio");
    EXPECT_EQ (panel.link.findColour (juce::HyperlinkButton::textColourId), ui::amber);
    EXPECT_EQ (panel.getName(), "About Kelvo Lab");
    EXPECT_EQ (panel.getDescription(), "Kelvo Lab by Dasko Audio. Version 5.2.0. Percussion Groovebox.");
    EXPECT_TRUE (panel.getWantsKeyboardFocus());
    EXPECT_TRUE (panel.isKeyboardFocusContainer());

    // Painted over white: the editor dimmed by black at 0.66 around the card.
    juce::Image image (juce::Image::ARGB, 1280, 800, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        panel.paintEntireComponent (g, false);
    }
    const auto dimmed = image.getPixelAt (100, 100);
    EXPECT_NEAR (dimmed.getRed(), 87, 2);
    EXPECT_EQ (dimmed.getRed(), dimmed.getBlue());
    // The card's outline in amber at alpha 0.4 over the raised panel's, its body dark blue.
    const auto outline = image.getPixelAt (440, 400), body = image.getPixelAt (460, 420);
    EXPECT_GT (outline.getRed(), outline.getBlue()) << outline.toDisplayString (true);
    EXPECT_LT (body.getRed(), body.getBlue());
    EXPECT_LT (body.getBrightness(), 0.25f);
    // The title is drawn big and bright around (640, 311).
    bool title = false;
    for (int x = 590; x < 690 && ! title; ++x)
        title = image.getPixelAt (x, 311).getBrightness() > 0.9f;
    EXPECT_TRUE (title);
    panel.setLookAndFeel (nullptr);
}

TEST (AboutPanel, EscapeClosesOtherKeysPassOn)
{
    int closes = 0;
    AboutPanel panel ([&] { ++closes; });
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 1);
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (closes, 1);
}

TEST (AboutPanel, TheLinkIsSafeWithoutABrowser)
{
    // No browser, no display: the launcher's shell finds nothing and ends; nothing waits for it.
    NoBrowser noBrowser;
    EXPECT_TRUE (juce::URL ("https://dasko.audio").launchInDefaultBrowser());
    EXPECT_NE (NoBrowser::launcherStatus(), 0);
}

TEST (AboutPanelWindow, ClosesOnEscapeCloseAndClicksOutsideTheCard)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";
    ASSERT_TRUE (markedAsApplication);
    Window window;
    ASSERT_NE (window.peer, nullptr);

    // Clicks on the card, and presses that begin or end on it or drag, do not close it.
    window.click ({ 500.0f, 300.0f });
    window.click ({ 839.0f, 523.0f });
    window.press ({ 640.0f, 400.0f }, { 100.0f, 100.0f });
    window.press ({ 100.0f, 100.0f }, { 640.0f, 400.0f });
    window.press ({ 100.0f, 100.0f }, { 300.0f, 120.0f });
    EXPECT_EQ (window.closes, 0);

    window.click ({ 100.0f, 100.0f });
    EXPECT_EQ (window.closes, 1);
    window.click ({ 439.0f, 400.0f }); // just left of the card
    EXPECT_EQ (window.closes, 2);

    window.click ({ 640.0f, 495.0f }); // "Close"
    EXPECT_EQ (window.closes, 3);

    window.panel.grabKeyboardFocus();
    EXPECT_TRUE (window.panel.hasKeyboardFocus (false));
    EXPECT_TRUE (window.peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (window.closes, 4);

    // Tab moves between the panel's buttons and stays inside it.
    window.panel.close.grabKeyboardFocus();
    for (const juce::Component* expected : { (juce::Component*) &window.panel.link, (juce::Component*) &window.panel.close, (juce::Component*) &window.panel.link })
    {
        window.peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), expected);
    }
}

TEST (AboutPanelWindow, ClickingTheLinkWithoutABrowserNeitherCrashesNorBlocks)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";
    Window window;
    ASSERT_NE (window.peer, nullptr);
    NoBrowser noBrowser; // the window is open already; only the launcher loses the display
    window.click ({ 640.0f, 449.0f });
    EXPECT_EQ (window.closes, 0);
    EXPECT_NE (NoBrowser::launcherStatus(), 0);
}

TEST (AboutPanelWindow, AStillPressOutsideTheCardClosesItHoweverLongItIsHeld)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";
    Window window;
    ASSERT_NE (window.peer, nullptr);

    // Held for a second without moving: a click.
    const juce::Point<float> outside { 100.0f, 100.0f };
    window.send (outside, false, 600);
    window.send (outside, true, 10);
    window.send (outside, false, 1000);
    EXPECT_EQ (window.closes, 1);

    // Held as long but moved on the way: a drag, however short the way back.
    window.send (outside, false, 600);
    window.send (outside, true, 10);
    window.send ({ 140.0f, 100.0f }, true, 500);
    window.send ({ 101.0f, 100.0f }, false, 500);
    EXPECT_EQ (window.closes, 1);

}

TEST (AboutPanel, CardTexts)
{
    ui::Skin skin;
    AboutPanel panel ({});
    panel.setLookAndFeel (&skin);
    panel.setBounds (0, 0, 1280, 800);
    const auto runs = kelvo::testing::TextRecorder::record (panel);
    const auto card = panel.card().toFloat();

    const struct { const char* text; juce::Colour colour; bool bold; } lines[] {
        { "Kelvo Lab", ui::ink, true },
        { "by Dasko Audio", ui::amber, false },
        { "Version 5.2.0", ui::ink, false },
        { "Percussion Groovebox", ui::ink, false },
    };
    float previous = 0.0f;
    for (const auto& line : lines)
    {
        const auto* run = kelvo::testing::TextRecorder::find (runs, line.text);
        ASSERT_NE (run, nullptr) << line.text;
        EXPECT_TRUE (card.contains (run->origin)) << line.text;
        EXPECT_GT (run->origin.y, previous) << line.text; // top to bottom in this order
        previous = run->origin.y;
        EXPECT_EQ (run->colour, line.colour) << line.text;
        EXPECT_EQ (run->bold, line.bold) << line.text;
    }
    panel.setLookAndFeel (nullptr);
}
