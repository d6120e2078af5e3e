// The groove browser inside the editor: opening it, the audition through the second processor,
// loading whole or rhythm only, and the ways back to the surface.

#include "GrooveBrowserFixture.h"
#include "PanelWindow.h"

#include "editor/panels/AboutPanel.h"
#include "editor/Editor.h"
#include "surface/Surface.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
constexpr int block = 256;

juce::MemoryBlock stateOf (Processor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

/** A prepared processor with its transport stopped and an editor on it (not on screen), with the
    favourites in a scratch folder. */
struct EditorRig
{
    EditorRig()
    {
        processor.prepareToPlay (48000.0, block);
        window.reset (processor.createEditor());
        editor = dynamic_cast<Editor*> (window.get());
        editor->favouritesFolder = scratch.folder;
        editor->setSize (1280, 800);
    }

    /** Renders `blocks` blocks on this thread (the audio thread's part). */
    std::vector<float> render (int blocks)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        for (int i = 0; i < blocks; ++i)
        {
            processor.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }
        return out;
    }

    GrooveBrowser& browser() { return *editor->getBrowser(); }
    Surface& surface() { return editor->getSurface(); }

    ScratchFolder scratch;
    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> window;
    Editor* editor = nullptr;
};
}

TEST (GrooveBrowserInEditor, MadeOnFirstUseAndKeptHiddenAfter)
{
    EditorRig rig;
    EXPECT_EQ (rig.editor->getBrowser(), nullptr);
    rig.editor->browse();
    auto* browser = rig.editor->getBrowser();
    ASSERT_NE (browser, nullptr);
    EXPECT_TRUE (browser->isVisible());
    EXPECT_FALSE (rig.surface().isEnabled());
    EXPECT_EQ (browser->getBounds(), rig.surface().getBounds());
    EXPECT_TRUE (browser->getTransform() == rig.surface().getTransform());
    EXPECT_EQ (&browser->getLookAndFeel(), &rig.surface().getLookAndFeel());
    EXPECT_GT (rig.editor->getIndexOfChildComponent (browser), rig.editor->getIndexOfChildComponent (&rig.editor->getAbout()));
    EXPECT_EQ (browser->getSelected(), 0); // the pattern's program
    EXPECT_TRUE (browser->isRhythmAllowed());

    browser->closeButton.onClick();
    EXPECT_FALSE (browser->isVisible());
    EXPECT_TRUE (rig.surface().isEnabled());

    // The same browser, with its search, on the next opening; it follows the window's size.
    browser->search.setText ("techno", false);
    rig.editor->setSize (1600, 900);
    rig.editor->browse();
    EXPECT_EQ (rig.editor->getBrowser(), browser);
    EXPECT_EQ (browser->search.getText(), "techno");
    EXPECT_EQ (browser->getBounds(), rig.surface().getBounds());
    EXPECT_EQ (browser->search.getX(), (1422 - 1192) / 2 + 27);
}

TEST (GrooveBrowserInEditor, RhythmOnlyIsRefusedForAPatternOfAudioTracksOnly)
{
    EditorRig rig;
    rig.processor.change ([] (Sequence& s) { s.tracks = 0; }, true);
    rig.surface().sync();
    rig.editor->browse();
    EXPECT_FALSE (rig.browser().isRhythmAllowed());
    EXPECT_FALSE (rig.browser().rhythmButton.isEnabled());
    EXPECT_TRUE (rig.browser().loadButton.isEnabled());
}

// The audition plays through the main processor's output while it renders, and leaves the main
// pattern, its history and its transport exactly as they were.
TEST (GrooveBrowserInEditor, AnAuditionReachesTheMainOutputAndLeavesThePatternAlone)
{
    EditorRig rig;
    rig.processor.loadProgram (5);
    rig.surface().sync();
    rig.surface().remember (0, 0);
    rig.render (4);
    const auto before = stateOf (rig.processor);
    const auto undoDepth = rig.surface().undoStack.size();

    rig.editor->browse();
    rig.browser().list.selectRow (13);
    rig.browser().previewButton.onClick();
    ASSERT_TRUE (rig.browser().isListening());
    ASSERT_NE (rig.editor->getPreview(), nullptr);

    // What groove 13 sounds like on a processor of its own, through the main master gain (-3 dB
    // at most 0 dB).
    Processor reference;
    reference.loadProgram (13);
    reference.prepareToPlay (48000.0, block);
    reference.startTransport();
    std::vector<float> expected;
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        for (int i = 0; i < 40; ++i)
        {
            reference.processBlock (buffer, midi);
            expected.insert (expected.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }
    }

    const auto heard = rig.render (40);
    const auto gain = std::min (1.0f, juce::Decibels::decibelsToGain (rig.processor.parameters.getRawParameterValue ("master")->load()));
    double energy = 0.0, error = 0.0;
    for (size_t i = 2 * block; i < heard.size(); ++i)
    {
        energy += (double) expected[i] * expected[i];
        error += ((double) heard[i] - gain * expected[i]) * ((double) heard[i] - gain * expected[i]);
    }
    EXPECT_GT (energy, 1.0);
    EXPECT_LT (error, energy * 1e-6);
    EXPECT_GT (rig.editor->getPreview()->playhead.load(), 0.0f);
    EXPECT_FALSE (rig.processor.playing.load());

    // Switching grooves and stopping keep the preview processor; closing destroys it.
    rig.browser().keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    rig.render (4);
    rig.browser().previewButton.onClick();
    EXPECT_FALSE (rig.browser().isListening());
    EXPECT_NE (rig.editor->getPreview(), nullptr);
    rig.browser().closeButton.onClick();
    EXPECT_EQ (rig.editor->getPreview(), nullptr);
    rig.render (4);

    EXPECT_EQ (stateOf (rig.processor), before);
    EXPECT_EQ (rig.surface().undoStack.size(), undoDepth);
    EXPECT_FALSE (rig.processor.playing.load());
    EXPECT_EQ (rig.surface().sequence.program, 5);
}

TEST (GrooveBrowserInEditor, PreviewPositionFollowsTheAuditionAndAHostRateChangeRestartsIt)
{
    EditorRig rig;
    rig.editor->browse();
    EXPECT_EQ (rig.browser().previewPosition(), -1.0f);
    rig.browser().previewButton.onClick();
    rig.render (20);
    auto* preview = rig.editor->getPreview();
    const auto p = rig.browser().previewPosition();
    EXPECT_GT (p, 0.0f);

    // The host moves to 44.1 kHz: the audition is prepared again at that rate and starts over.
    rig.processor.prepareToPlay (44100.0, block);
    EXPECT_EQ (rig.browser().previewPosition(), -1.0f); // not yet played at the new rate
    EXPECT_EQ (rig.editor->getPreview(), preview);
    EXPECT_EQ (preview->hostRate.load(), 44100.0);
    rig.render (2);
    EXPECT_GT (rig.browser().previewPosition(), 0.0f);
    EXPECT_LT (rig.browser().previewPosition(), p);
}

TEST (GrooveBrowserInEditor, LoadingWholeReplacesTheKitRhythmOnlyKeepsIt)
{
    juce::SharedResourcePointer<Bank> shared;
    const Bank& bank = *shared;
    EditorRig rig;
    rig.processor.loadProgram (5); // an 808 kit at 142 bpm
    rig.surface().sync();
    const auto tempo = [&] { return rig.processor.parameters.getRawParameterValue ("bpm")->load(); };
    const auto startTempo = tempo();

    // Rhythm only: groove 0's rhythm onto the 808 kit; one undo entry; kit, tempo and mix stay.
    const auto before = rig.processor.snapshot();
    auto expected = before;
    inspireFrom (expected, makeProgram (0, bank), bank);
    rig.editor->browse();
    rig.browser().list.selectRow (0);
    rig.browser().rhythmButton.onClick();

    const auto after = rig.processor.snapshot();
    EXPECT_EQ (after.lanes, before.lanes);
    EXPECT_EQ (after.tracks, before.tracks);
    EXPECT_EQ (after.program, 5);
    EXPECT_EQ (tempo(), startTempo);
    bool changed = false;
    for (int t = 0; t < after.tracks; ++t)
        for (int s = 0; s < after.length(); ++s)
        {
            EXPECT_EQ (after.step (t, s), expected.step (t, s)) << t << ", " << s;
            changed = changed || after.step (t, s) != before.step (t, s);
        }
    EXPECT_TRUE (changed);
    EXPECT_EQ (rig.surface().undoStack.size(), 1u);
    EXPECT_FALSE (rig.browser().isVisible());
    EXPECT_TRUE (rig.surface().isEnabled());

    // Whole: groove 0's kit, steps and tempo; the history starts again.
    rig.editor->browse();
    rig.browser().list.selectRow (0);
    rig.browser().loadButton.onClick();
    const auto loaded = rig.processor.snapshot();
    const auto groove = makeProgram (0, bank);
    EXPECT_EQ (loaded.program, 0);
    EXPECT_EQ (loaded.lanes, groove.lanes);
    EXPECT_NE (loaded.lanes, before.lanes);
    for (int t = 0; t < groove.tracks; ++t)
        for (int s = 0; s < groove.length(); ++s)
            EXPECT_EQ (loaded.step (t, s), groove.step (t, s));
    EXPECT_EQ (tempo(), 124.0f);
    EXPECT_TRUE (rig.surface().undoStack.empty() && rig.surface().redoStack.empty());
    EXPECT_EQ (rig.surface().sequence.program, 0);

    // Loading the current groove again puts back its factory pattern after an edit.
    rig.processor.change ([] (Sequence& s) { s.writeStep (0, 1).on = true; }, false);
    rig.editor->browse();
    EXPECT_EQ (rig.browser().getSelected(), 0);
    rig.browser().returnKeyPressed (0);
    EXPECT_FALSE (rig.processor.snapshot().step (0, 1).on);
}

// Through a real window: Escape in the search field closes the browser, destroys the preview
// processor and gives the keyboard back to the surface; the progress bar follows the audition.
TEST (GrooveBrowserInEditor, EscapeInTheSearchFieldReturnsToTheSurface)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };

    EditorRig rig;
    rig.editor->addToDesktop (0);
    rig.editor->setVisible (true);
    auto& peer = *rig.editor->getPeer();
    ASSERT_TRUE (PanelWindow::takeFocus (peer));

    rig.editor->browse();
    auto& browser = rig.browser();
    EXPECT_TRUE (browser.search.hasKeyboardFocus (false));

    // Typing filters; Down steps the results from the field.
    for (auto c : juce::String ("trance"))
        peer.handleKeyPress (juce::KeyPress ((int) c, {}, c));
    PanelWindow::pumpPending(); // the field posts its change, which filters
    EXPECT_EQ (browser.search.getText(), "trance");
    const auto first = browser.getResults().front();
    EXPECT_EQ (browser.getSelected(), first);
    peer.handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (browser.getSelected(), browser.getResults()[1]);
    EXPECT_TRUE (browser.search.hasKeyboardFocus (false));

    // The progress bar: 0 at the start, moving while the groove plays.
    browser.previewButton.onClick();
    EXPECT_EQ (browser.getProgress(), 0);
    browser.timerCallback();
    EXPECT_EQ (browser.getProgress(), 0);
    rig.render (60);
    browser.timerCallback();
    const auto length = browser.getShown().length();
    const auto expected = juce::roundToInt (rig.editor->getPreview()->playhead.load() * 251.0f / (float) length);
    EXPECT_EQ (browser.getProgress(), juce::jlimit (0, 251, expected));
    EXPECT_GT (browser.getProgress(), 0);

    peer.handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    PanelWindow::pumpUntil ([&] // the field posts its Escape
    {
        return ! browser.isVisible() && rig.editor->getPreview() == nullptr && rig.surface().hasKeyboardFocus (false);
    });
    EXPECT_FALSE (browser.isVisible());
    EXPECT_FALSE (browser.isListening());
    EXPECT_EQ (rig.editor->getPreview(), nullptr);
    EXPECT_TRUE (rig.surface().isEnabled());
    EXPECT_TRUE (rig.surface().hasKeyboardFocus (false));

    rig.editor->removeFromDesktop();
}

// Not a check: writes the browser at 1280 x 800 (idle with favourites, auditioning, and with no
// results) to PNG files in the build folder. Run with --gtest_also_run_disabled_tests
// --gtest_filter='*Shots*'.
TEST (GrooveBrowserInEditor, DISABLED_Shots)
{
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    EditorRig rig;
    if (haveDisplay())
    {
        rig.editor->addToDesktop (0); // the progress timer runs only while the browser is showing
        rig.editor->setVisible (true);
    }
    rig.scratch.folder.createDirectory();
    for (int g : { 13, 14, 20 })
        GrooveBrowser::writeMarker (rig.scratch.folder.getChildFile (juce::String (g) + ".star"), true);
    rig.processor.loadProgram (14);
    rig.surface().sync();
    rig.editor->browse();
    const auto write = [&] (const char* name)
    {
        const auto image = rig.editor->createComponentSnapshot (rig.editor->getLocalBounds(), true, 1.0f);
        juce::File file (juce::String (KELVO_BINARY_DIR) + "/" + name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    };
    write ("browser-idle.png");

    rig.browser().previewButton.onClick();
    rig.render (120);
    rig.browser().timerCallback();
    write ("browser-listening.png");

    rig.browser().previewButton.onClick();
    rig.browser().search.setText ("808", false);
    rig.browser().filter();
    write ("browser-empty.png");
    rig.editor->removeFromDesktop();
}

// The list's clicks as the window system delivers them: a click on a star toggles it and selects
// the row; a double click on the star toggles it once and loads nothing; a double click elsewhere
// loads. And the progress bar's scale, from the reported play position.
TEST (GrooveBrowserInWindow, StarClicksDoubleClicksAndTheProgressBar)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";
    BrowserRig rig;
    rig.record();
    PanelWindow window (rig.browser, 1280, 800);
    rig.browser.open (0, true);

    auto time = juce::Time::currentTimeMillis();
    const auto send = [&] (juce::Point<float> at, juce::ModifierKeys mods, int gap)
    {
        time += gap;
        window.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, time);
    };
    const auto click = [&] (juce::Point<float> at, int gap)
    {
        send (at, {}, gap);
        send (at, juce::ModifierKeys::leftButtonModifier, 10);
        send (at, {}, 10);
    };
    const auto listLeft = (1280.0f - 1192.0f) / 2.0f + 27.0f;
    const auto row = [&] (int r, float x) { return juce::Point<float> (listLeft + x, 195.0f + 44.0f * (float) r + 22.0f); };

    click (row (2, 20.0f), 1000);
    EXPECT_EQ (rig.browser.getFavourites(), (std::set<int> { 2 }));
    EXPECT_EQ (rig.browser.getSelected(), 2);

    click (row (3, 20.0f), 1000);
    click (row (3, 20.0f), 100); // the second click of a double click
    EXPECT_EQ (rig.browser.getFavourites(), (std::set<int> { 2, 3 }));
    EXPECT_TRUE (rig.loads.empty());

    click (row (4, 200.0f), 1000);
    EXPECT_EQ (rig.browser.getSelected(), 4);
    EXPECT_EQ (rig.browser.getFavourites(), (std::set<int> { 2, 3 }));
    click (row (4, 200.0f), 100);
    EXPECT_EQ (rig.loads, (std::vector<std::pair<int, bool>> { { 4, false } }));
    EXPECT_FALSE (rig.browser.isVisible());

    // The progress bar: a 16-step groove, play positions in steps.
    rig.browser.open (0, true);
    ASSERT_EQ (rig.browser.getShown().length(), 16);
    float position = -1.0f;
    rig.browser.previewPosition = [&] { return position; };
    rig.browser.setListening (true);
    const std::pair<float, int> cases[] { { -1.0f, 0 }, { 0.0f, 0 }, { 0.03f, 0 }, { 0.07f, 1 }, { 8.0f, 126 },
                                          { 15.0f, 235 }, { 16.0f, 251 }, { 40.0f, 251 } };
    for (const auto& [p, px] : cases)
    {
        position = p;
        rig.browser.timerCallback();
        EXPECT_EQ (rig.browser.getProgress(), px) << p;
    }
    rig.browser.setListening (false);
    EXPECT_EQ (rig.browser.getProgress(), 0);
}

TEST (GrooveBrowserInEditor, SearchHintsShowWhileTheFieldsAreEmptyFocusedOrNot)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };

    EditorRig rig;
    rig.editor->addToDesktop (0);
    rig.editor->setVisible (true);
    auto& peer = *rig.editor->getPeer();
    ASSERT_TRUE (PanelWindow::takeFocus (peer));

    // Bright text pixels inside the field, clear of its outline, the caret and a first letter.
    const auto textPixels = [] (juce::TextEditor& field)
    {
        const auto image = field.createComponentSnapshot (field.getLocalBounds());
        int bright = 0;
        for (int y = 3; y < image.getHeight() - 3; ++y)
            for (int x = field.getLeftIndent() + 12; x < image.getWidth() - 3; ++x)
                bright += image.getPixelAt (x, y).getBrightness() > 0.45f ? 1 : 0;
        return bright;
    };

    rig.editor->browse();
    auto& browser = rig.browser();
    struct Case { const char* name; juce::TextEditor* field; };
    juce::TextEditor* soundSearch = nullptr;
    for (auto* child : rig.surface().getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child); field != nullptr && field->getTextToShowWhenEmpty() == "Search sounds...")
            soundSearch = field;
    ASSERT_NE (soundSearch, nullptr);
    EXPECT_EQ (browser.search.getTextToShowWhenEmpty(), "Find a groove, style, machine, instrument or BPM");

    for (const auto& c : { Case { "groove search", &browser.search }, Case { "sound search", soundSearch } })
    {
        SCOPED_TRACE (c.name);
        if (c.field == soundSearch)
            browser.closeButton.onClick();
        c.field->grabKeyboardFocus();
        ASSERT_TRUE (c.field->hasKeyboardFocus (false));
        EXPECT_GT (textPixels (*c.field), 60); // the hint, with the focus

        c.field->setText ("x", false);
        EXPECT_EQ (textPixels (*c.field), 0); // one letter, and no hint
        c.field->setText ({}, false);
        EXPECT_GT (textPixels (*c.field), 60);
    }
    rig.editor->removeFromDesktop();

}

TEST (GrooveBrowserInEditor, RhythmOnlyNeedsAtLeastOneSoundTrack)
{
    const struct { const char* name; int tracks; std::vector<int> audio; bool allowed; } cases[] {
        { "no tracks", 0, {}, false },
        { "audio tracks only", 3, { 0, 1, 2 }, false },
        { "one sound track after audio tracks", 3, { 0, 1 }, true },
        { "sound tracks only", 3, {}, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorRig rig;
        rig.processor.change ([&c] (Sequence& s)
        {
            s.tracks = c.tracks;
            s.regions.fill (nullptr);
            for (const int t : c.audio)
                s.regions[(size_t) t] = std::make_shared<AudioRegion>();
        }, true);
        rig.surface().sync();
        rig.editor->browse();
        EXPECT_EQ (rig.browser().isRhythmAllowed(), c.allowed);
        EXPECT_EQ (rig.browser().rhythmButton.isEnabled(), c.allowed);
        EXPECT_TRUE (rig.browser().loadButton.isEnabled());
    }
}

TEST (GrooveBrowserDetails, EmptyCellsAreShadedByBeat)
{
    // Empty cells alternate every four steps: light on beats 1 and 3, dark on 2 and 4.
    BrowserRig rig;
    rig.browser.open (0, true);
    const auto& shown = rig.browser.getShown();
    ASSERT_GT (shown.tracks, 0);
    const auto image = rig.browser.createComponentSnapshot (rig.browser.getLocalBounds(), true, 1.0f);
    const float x0 = (1280.0f - 1192.0f) / 2.0f;
    const int length = shown.length();
    const float cw = 251.0f / (float) length, rh = juce::jmin (39.0f, 335.0f / (float) juce::jlimit (1, 16, shown.tracks));
    int light = 0, dark = 0;
    for (int i = 0; i < juce::jmin (shown.tracks, 16); ++i)
        for (int s = 0; s < length; ++s)
        {
            if (shown.step (i, s).on)
                continue;
            const auto at = juce::Point<float> (x0 + 886.0f + ((float) s + 0.5f) * cw, 306.0f + (float) i * rh + rh / 2.0f).toInt();
            const bool beat = (s & 4) == 0;
            EXPECT_EQ (image.getPixelAt (at.x, at.y).getARGB(), beat ? 0xFF29374Fu : ui::well.getARGB()) << "track " << i << " step " << s;
            ++(beat ? light : dark);
        }
    EXPECT_GT (light, 0);
    EXPECT_GT (dark, 0);
}
