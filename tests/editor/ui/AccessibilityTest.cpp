#include "core/Processor.h"
#include "editor/panels/AboutPanel.h"
#include "editor/Editor.h"
#include "editor/panels/GrooveBrowser.h"
#include "editor/panels/PadPanel.h"
#include "surface/Surface.h"

#include "clips/ClipFiles.h"
#include "surface/MessagePump.h"

#include <gtest/gtest.h>

#include <map>

// The keyboard's way through the editor: Tab and Shift+Tab, pressed through the window's peer,
// walk every control of what is on screen once per cycle, and a screen reader knows each control
// by a title.
using namespace kelvo;

namespace
{
    juce::JUCEApplicationBase* noApplication() { return nullptr; }

    /** Something the user can click and operate: the framework's widgets. A widget's own parts (a
        slider's buttons, a list's rows and scroll bars) belong to it. Pads are played with the
        mouse and the pad keys and never take the focus. */
    bool isControl (const juce::Component& c)
    {
        if (dynamic_cast<const PadPanel::Key*> (&c) != nullptr)
            return false;
        return dynamic_cast<const juce::Button*> (&c) != nullptr || dynamic_cast<const juce::Slider*> (&c) != nullptr
               || dynamic_cast<const juce::ComboBox*> (&c) != nullptr || dynamic_cast<const juce::TextEditor*> (&c) != nullptr
               || dynamic_cast<const juce::ListBox*> (&c) != nullptr || dynamic_cast<const juce::ScrollBar*> (&c) != nullptr;
    }

    /** The controls inside `parent` that are on screen, enabled and take clicks. */
    void collectControls (juce::Component& parent, std::vector<juce::Component*>& controls)
    {
        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible())
                continue;
            if (! isControl (*child))
            {
                collectControls (*child, controls);
                continue;
            }
            bool clicks = false, childClicks = false;
            child->getInterceptsMouseClicks (clicks, childClicks);
            if (child->isShowing() && child->isEnabled() && (clicks || childClicks))
                controls.push_back (child);
        }
    }

    juce::String titleOf (juce::Component* c)
    {
        if (c == nullptr)
            return "(nothing)";
        auto* handler = c->getAccessibilityHandler();
        return handler != nullptr ? handler->getTitle() : juce::String();
    }

    /** How a failure names a component: its title, else its name, else its type. */
    juce::String describe (juce::Component* c)
    {
        if (c == nullptr)
            return "(nothing)";
        auto text = titleOf (c);
        if (text.isEmpty())
            text = c->getName();
        if (auto* b = dynamic_cast<juce::Button*> (c); text.isEmpty() && b != nullptr)
            text = b->getButtonText();
        return "'" + text + "' (" + typeid (*c).name() + ")";
    }

    /** The first control on screen inside `parent` with this accessible title. */
    juce::Component* findByTitle (juce::Component& parent, const juce::String& title)
    {
        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible())
                continue;
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == title)
                return child;
            if (auto* found = findByTitle (*child, title))
                return found;
        }
        return nullptr;
    }

    /** The title a screen reader reads for a row of a list, found as it finds it. */
    juce::String rowTitle (juce::ListBox& list, int row)
    {
        auto* table = list.getAccessibilityHandler()->getTableInterface();
        const auto* handler = table != nullptr ? table->getRowHandler (row) : nullptr;
        return handler != nullptr ? handler->getTitle() : "(no row)";
    }

    struct EditorWindow
    {
        EditorWindow()
        {
            juce::JUCEApplicationBase::createInstance = &noApplication; // X error handlers, as in a host
            window.reset (processor.createEditor());
            editor = dynamic_cast<Editor*> (window.get());
            editor->setSize (1280, 800);
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
            editor->toFront (true);
            for (int i = 0; i < 50 && ! editor->getPeer()->isFocused(); ++i)
            {
                editor->getPeer()->grabFocus();
                kelvo::testing::pumpMessages (10);
            }
        }

        ~EditorWindow()
        {
            editor->removeFromDesktop();
        }

        /** Tab or Shift+Tab, delivered to the window that has the focus. */
        void tab (bool forwards)
        {
            auto* peer = focused() != nullptr ? focused()->getPeer() : editor->getPeer();
            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey,
                                                  forwards ? juce::ModifierKeys() : juce::ModifierKeys::shiftModifier, 0));
        }

        static juce::Component* focused() { return juce::Component::getCurrentlyFocusedComponent(); }

        /** Focuses `container` (which passes the focus to its first control, or takes it itself
            and passes it on at the first Tab), then walks with Tab until the focus comes back to
            the first control, checking every stop; then walks the same cycle backwards with
            Shift+Tab. */
        void checkCycle (juce::Component& container, const std::string& state)
        {
            SCOPED_TRACE (state);
            container.grabKeyboardFocus();
            const bool takesFocus = focused() == &container;
            if (takesFocus)
                tab (true);
            auto* first = focused();
            ASSERT_TRUE (first != nullptr && container.isParentOf (first)) << "Tab went to " << describe (first);

            std::vector<juce::Component*> cycle { first };
            for (int i = 0; i < 400; ++i)
            {
                tab (true);
                if (focused() == first)
                    break;
                cycle.push_back (focused());
            }
            ASSERT_EQ (focused(), first) << "Tab never came back to " << describe (first);

            std::map<juce::Component*, int> visits;
            for (auto* stop : cycle)
            {
                ASSERT_NE (stop, nullptr);
                ++visits[stop];
                EXPECT_TRUE (container.isParentOf (stop)) << describe (stop) << " is outside";
                EXPECT_TRUE (stop->isShowing()) << describe (stop) << " is not showing";
                EXPECT_TRUE (stop->isEnabled()) << describe (stop) << " is disabled";
                EXPECT_TRUE (titleOf (stop).isNotEmpty()) << describe (stop) << " has no title";
            }

            std::vector<juce::Component*> controls;
            collectControls (container, controls);
            for (auto* control : controls)
                EXPECT_EQ (visits[control], 1) << describe (control) << " is reached " << visits[control] << " times";

            // Backwards: the same stops in the reverse order.
            for (size_t i = cycle.size(); i-- > 0;)
            {
                tab (false);
                ASSERT_EQ (focused(), cycle[i]) << "Shift+Tab reached " << describe (focused()) << " in place of "
                                                << describe (cycle[i]);
            }

            // Shift+Tab on the container itself enters at the other end.
            if (takesFocus)
            {
                container.grabKeyboardFocus();
                tab (false);
                EXPECT_EQ (focused(), cycle.back()) << describe (focused());
            }
        }

        Processor processor;
        std::unique_ptr<juce::AudioProcessorEditor> window;
        Editor* editor = nullptr;
    };

    bool haveDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }
}

TEST (Accessibility, TabWalksEveryControlOfEachViewOnce)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";
    EditorWindow w;
    auto& surface = w.editor->getSurface();

    const std::pair<Surface::View, const char*> views[] { { Surface::View::steps, "steps" }, { Surface::View::midi, "midi" },
                                                          { Surface::View::pad, "pad" }, { Surface::View::audio, "audio" } };
    for (const auto& [view, name] : views)
    {
        surface.showView (view);
        w.checkCycle (surface, std::string ("view ") + name);
    }

    // An audio track with a clip: the clip buttons and the six values join the cycle.
    const auto clip = kelvo::testing::media (kelvo::testing::ramp (2, 4410));
    w.processor.change ([clip] (Sequence& s)
    {
        auto region = std::make_shared<AudioRegion>();
        region->media = clip;
        region->end = clip->numSamples();
        s.regions[2] = region;
    }, true);
    surface.sync();
    surface.showView (Surface::View::audio);
    w.checkCycle (surface, "audio view with a clip");
    EXPECT_NE (findByTitle (surface, "Clip gain (dB)"), nullptr);
    EXPECT_NE (findByTitle (surface, "Zoom in"), nullptr);

    // More tracks than rows: the grid's track scroll bar joins the cycle.
    w.processor.change ([] (Sequence& s) { s.tracks = 12; }, true);
    surface.sync();
    surface.showView (Surface::View::steps);
    w.checkCycle (surface, "steps view with 12 tracks");
    EXPECT_NE (findByTitle (surface, "Track scrollbar"), nullptr);
}

TEST (Accessibility, TabFromASlidersTextBoxMovesOnFromTheSlider)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";
    EditorWindow w;
    auto& surface = w.editor->getSurface();
    surface.showView (Surface::View::steps);

    auto* length = dynamic_cast<juce::Slider*> (findByTitle (surface, "Pattern length in sixteenths"));
    auto* swing = findByTitle (surface, "Sixteenth-note swing");
    auto* audio = findByTitle (surface, "AUDIO");
    ASSERT_TRUE (length != nullptr && swing != nullptr && audio != nullptr);
    juce::Label* box = nullptr;
    for (auto* child : length->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    ASSERT_NE (box, nullptr);

    // Typing a value and pressing Tab keeps the value and moves to the next control.
    box->showEditor();
    ASSERT_TRUE (length->hasKeyboardFocus (true));
    box->getCurrentTextEditor()->selectAll();
    for (auto c : juce::String ("40"))
        w.editor->getPeer()->handleKeyPress (juce::KeyPress ((int) c, {}, c));
    w.tab (true);
    EXPECT_EQ (EditorWindow::focused(), swing) << describe (EditorWindow::focused());
    EXPECT_EQ (surface.sequence.length(), 40);

    // Backwards from inside the box: the control before the slider.
    box->showEditor();
    w.tab (false);
    EXPECT_EQ (EditorWindow::focused(), audio) << describe (EditorWindow::focused());
}

TEST (Accessibility, AFocusedKnobShowsARing)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";
    EditorWindow w;
    auto& surface = w.editor->getSurface();
    surface.showView (Surface::View::steps);

    // The punch knob (593, 742, 46 x 46 at 1280 x 800): the ring passes 3 pixels outside it.
    const auto ringTop = [&]
    {
        const auto image = w.editor->createComponentSnapshot ({ 590, 735, 52, 10 });
        for (int y = 3; y <= 7; ++y)
            if (image.getPixelAt (26, y).getGreen() > 140 && image.getPixelAt (26, y).getBlue() < 140)
                return true;
        return false;
    };
    // The outline follows the focus asynchronously.
    kelvo::testing::pumpMessages (30);
    EXPECT_FALSE (ringTop());
    surface.grabKeyboardFocus();
    w.tab (false); // the last stop of the surface
    ASSERT_EQ (titleOf (EditorWindow::focused()), juce::String ("Master Punch"));
    EXPECT_TRUE (kelvo::testing::pumpUntil (ringTop));
    w.tab (true);
    EXPECT_TRUE (kelvo::testing::pumpUntil ([&] { return ! ringTop(); }));
}

TEST (Accessibility, TheRingIsForTheKeyboardNotTheMouse)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";
    EditorWindow w;
    auto& surface = w.editor->getSurface();
    surface.showView (Surface::View::steps);
    auto& peer = *w.editor->getPeer();

    // The punch knob, as in AFocusedKnobShowsARing.
    const auto ringTop = [&]
    {
        const auto image = w.editor->createComponentSnapshot ({ 590, 735, 52, 10 });
        for (int y = 3; y <= 7; ++y)
            if (image.getPixelAt (26, y).getGreen() > 140 && image.getPixelAt (26, y).getBlue() < 140)
                return true;
        return false;
    };
    auto time = juce::Time::currentTimeMillis();
    const auto send = [&] (juce::Point<float> at, bool down)
    {
        time += 50;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                               down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, 0.0f, time);
    };
    const auto dragKnob = [&]
    {
        const juce::Point<float> centre { 616.0f, 765.0f };
        send (centre, false);
        send (centre, true);
        send (centre.translated (0.0f, -12.0f), true);
        send (centre.translated (0.0f, -12.0f), false);
        kelvo::testing::pumpMessages (30); // the outline follows the focus asynchronously
    };

    // Taken with the mouse: the knob has the focus, and no ring.
    dragKnob();
    ASSERT_EQ (titleOf (EditorWindow::focused()), juce::String ("Master Punch"));
    EXPECT_FALSE (ringTop());

    // Tab away and back: the keyboard's way there shows it.
    w.tab (true);
    w.tab (false);
    ASSERT_EQ (titleOf (EditorWindow::focused()), juce::String ("Master Punch"));
    EXPECT_TRUE (kelvo::testing::pumpUntil (ringTop));

    // Dragged with the mouse again, the ring goes; the next key on the knob brings it back.
    dragKnob();
    EXPECT_FALSE (ringTop());
    peer.handleKeyPress (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_TRUE (kelvo::testing::pumpUntil (ringTop));
}

TEST (Accessibility, OverlaysKeepTabToTheirOwnControls)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";
    EditorWindow w;

    w.editor->setAboutVisible (true);
    w.checkCycle (w.editor->getAbout(), "about panel");
    w.editor->setAboutVisible (false);

    w.editor->favouritesFolder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kelvo-access-favourites");
    w.editor->browse();
    auto* browser = w.editor->getBrowser();
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (EditorWindow::focused(), &browser->search); // opening focuses the search field
    w.checkCycle (*browser, "groove browser");
    EXPECT_EQ (rowTitle (browser->list, 0), programNames()[browser->getResults().front()]);
    browser->setVisible (false);
}

TEST (Accessibility, TheEuclideanEditorsCallOutKeepsTabToItsControls)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";
    EditorWindow w;
    auto& surface = w.editor->getSurface();
    surface.editMenuChosen (35, surface.menuOrigin());

    const auto findBox = [] () -> juce::CallOutBox*
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)))
                return box;
        return nullptr;
    };
    ASSERT_TRUE (kelvo::testing::pumpUntil ([&] { return findBox() != nullptr && findBox()->isShowing(); }));
    auto* box = findBox();
    ASSERT_TRUE (kelvo::testing::pumpUntil ([&] { return box->getPeer()->isFocused(); }, 1000));
    w.checkCycle (*box, "euclidean editor");
    EXPECT_NE (findByTitle (*box, "Rotation"), nullptr);
    box->dismiss();
    EXPECT_TRUE (kelvo::testing::pumpUntil ([&] { return findBox() == nullptr; }));
}

TEST (Accessibility, TitlesAndHelpFollowTheLayout)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";
    EditorWindow w;
    auto& surface = w.editor->getSurface();
    surface.showView (Surface::View::steps);

    // title, component name (empty: none required), help (the tooltip)
    const struct { const char* title; const char* name; const char* help; } expected[] {
        { "Browse grooves", "Browse grooves", "Search all grooves and favourites (Ctrl+F)" },
        { "Previous preset", "", "Previous factory preset" },
        { "Next preset", "", "Next factory preset" },
        { "Stop", "", "Stop, disarm recording and return to the start" },
        { "Rec", "", "Start or end an overdub. With the host clock, arm and roll the DAW." },
        { "Sync", "Sync", "Choose the sequencer clock or play incoming MIDI only" },
        { "About", "About", "About Kelvo Lab" },
        { "Tempo", "Tempo", "" },
        { "Preset bank", "Preset bank", "Preset bank" },
        { "Factory kit and rhythm", "Factory kit and rhythm", nullptr }, // its tooltip follows the program
        { "Search sounds", "", "Search all categories" },
        { "Instrument family", "Instrument family", "Instrument family" },
        { "Sound collection", "Sound collection", "Sound collection" },
        { "Sounds", "", "Click to preview. Drag onto an instrument name to replace its sound, or between tracks to insert." },
        { "STEPS", "", "Step matrix" },
        { "MIDI", "", "Edit this instrument in the piano roll" },
        { "Pattern length in sixteenths", "Pattern length in sixteenths", "Pattern length in sixteenths" },
        { "Sixteenth-note swing", "Sixteenth-note swing", "Sixteenth-note swing" },
        { "Block to edit", "Block to edit", "Block to edit" },
        { "Drag MIDI", "Drag MIDI", "Drag a MIDI clip out. Click for range and mapping." },
        { "Velocity", "Step value", "Step value" },
        { "Probability", "Step value", "Step value" },
        { "Master output", "", "Master output" },
        { "Master Punch", "Master Punch", "Soften or emphasise drum attacks. Double-click to reset." },
        { "Zoom in", "Zoom in", "Zoom in around the selected step" },
        { "Fit timeline", "Fit timeline", "Fit the full pattern" },
        { "Clear Steps", "Clear Steps", "Clear the notes on every track, including hidden steps" },
        { "Follow", "Follow", "Scroll the timeline with playback" },
        { "Mute track 2", "mute2", "Mute track 2" },
        { "Track 1 tune", "tune1", "Track 1 tune" },
        { "Fill track 3", "Fill 3", "Fill this track in the selection or full pattern" },
        { "Drive mix", "driveMix", "driveMix" },
        { "Room send", "toRoom", "Room send amount" },
        { "Track cycle", "Track cycle", "Repeat this track every N steps. Zero follows the pattern." },
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.title);
        auto* c = findByTitle (surface, e.title);
        ASSERT_NE (c, nullptr);
        if (juce::String (e.name).isNotEmpty())
        {
            EXPECT_EQ (c->getName(), juce::String (e.name));
        }
        if (e.help != nullptr)
        {
            EXPECT_EQ (c->getAccessibilityHandler()->getHelp(), juce::String (e.help));
        }
    }

    // A combo box is announced by its title, with the chosen item as its value.
    auto* family = findByTitle (surface, "Instrument family");
    ASSERT_NE (family, nullptr);
    auto* value = family->getAccessibilityHandler()->getValueInterface();
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getCurrentValueAsString(), juce::String ("All instruments"));

    // The rows of the sound list are announced by the sounds' names.
    auto* sounds = dynamic_cast<juce::ListBox*> (findByTitle (surface, "Sounds"));
    ASSERT_NE (sounds, nullptr);
    EXPECT_EQ (rowTitle (*sounds, 1), w.processor.bank->sounds[1].name);

    // The value knobs take the captions of the view.
    surface.showView (Surface::View::midi);
    EXPECT_NE (findByTitle (surface, "Pitch"), nullptr);
    EXPECT_NE (findByTitle (surface, "Length"), nullptr);
    EXPECT_EQ (findByTitle (surface, "Probability"), nullptr);
}
