#include "SharedBank.h"
#include "PanelWindow.h"

#include "clips/ClipFiles.h"
#include "core/Processor.h"
#include "editor/panels/AudioPanel.h"

#include <cmath>
#include <optional>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
// The panel's size in the surface at its layout width of 1280; its waveform area is then
// (8, 96, 805, 279), so a clip of 8050 samples shown whole puts 10 samples on each pixel.
constexpr int panelWidth = 824, panelHeight = 575;
constexpr int clipLength = 8050;
constexpr double rate = 44100.0;
constexpr float areaLeft = 8.0f, areaTop = 96.0f, areaBottom = 375.0f, waveY = 200.0f;


/** The panel in a real window, with an owner that does what the surface does with its reports:
    an undo point per `beforeEdit`, and per `onEdit` a constrained edited copy of the region
    shown again through `update`. */
struct Clip : ::testing::Test
{
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "no display";
        panel.emplace (processor);
        panel->beforeEdit = [this] { ++undoPoints; };
        panel->onEdit = [this] (const std::function<void (AudioRegion&)>& fn)
        {
            auto edited = std::make_shared<AudioRegion> (*region);
            fn (*edited);
            edited->constrain();
            region = edited;
            ++edits;
            panel->update (region, 0, true);
        };
        panel->onFile = [this] (const juce::File& f) { dropped.add (f); };
        window.emplace (*panel, panelWidth, panelHeight);
        show (media (ramp (2, clipLength), rate));
    }

    void TearDown() override
    {
        window.reset();
        panel.reset();
    }

    void show (std::shared_ptr<const ClipMedia> m, std::function<void (AudioRegion&)> setUp = {})
    {
        auto r = std::make_shared<AudioRegion>();
        r->media = std::move (m);
        r->end = r->media != nullptr ? r->media->numSamples() : 0;
        if (setUp != nullptr)
            setUp (*r);
        r->constrain();
        region = r;
        panel->update (region, 0, true);
    }

    void clickButton (const juce::String& text)
    {
        auto* b = panel->button (text);
        ASSERT_NE (b, nullptr) << text;
        window->click (window->centreOf (*b));
    }

    void wheel (float x, float deltaX, float deltaY, bool control)
    {
        const auto saved = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = control ? juce::ModifierKeys::ctrlModifier : juce::ModifierKeys();
        juce::MouseWheelDetails details { deltaX, deltaY, false, false, false };
        window->peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, { x, waveY },
                                         juce::Time::currentTimeMillis(), details);
        juce::ModifierKeys::currentModifiers = saved;
    }

    /** x of a sample in the panel's current view. */
    float xAt (int sample) const
    {
        const auto view = panel->getView();
        return areaLeft + 805.0f * (float) (sample - view.getStart()) / (float) view.getLength();
    }

    /** A range drag from `from` to `to`; the press must be clear of the IN and OUT lines. */
    void selectRange (int from, int to) { window->dragFromTo ({ xAt (from), waveY }, { xAt (to), waveY }); }

    /** Zooms in as far as the panel goes at one end of the clip. */
    void zoomToEnd (bool right)
    {
        for (int i = 0; i < 20; ++i)
            wheel (right ? areaLeft + 804.9f : areaLeft, 0.0f, 1.0f, true);
    }

    /** Opens the range menu and chooses with the keyboard, as a user can: `downs` presses of the
        down key, then return, sent to the menu's own window; `between` runs before the return. */
    void chooseFromMenu (int downs, const std::function<void()>& between = {})
    {
        // The pointer (the window system's own too, which the menu polls) stays far from where
        // the menu opens, so that it highlights nothing; and a menu closes at once when no
        // window of the program has the focus.
        window->move ({ 2.0f, 2.0f });
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition ({ 1.0f, 1.0f });
        ASSERT_TRUE (window->takeFocus());
        panel->button ("Edit range")->triggerClick();
        juce::Component* menu = nullptr;
        PanelWindow::pumpUntil ([&]
        {
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* c = juce::Desktop::getInstance().getComponent (i); c != &*window && c->isVisible())
                    menu = c;
            return menu != nullptr;
        });
        ASSERT_NE (menu, nullptr);
        juce::Component::SafePointer<juce::Component> open (menu);
        for (int i = 0; i < downs; ++i)
            menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
        if (between != nullptr)
            between();
        if (open != nullptr)
            menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        PanelWindow::pumpUntil ([&] { return open == nullptr; });
        PanelWindow::pumpPending(); // the menu's result
        EXPECT_EQ (open, nullptr); // the menu closed
    }

    /** The region holds together for its media, as every edit must leave it. */
    void expectValid() const
    {
        ASSERT_NE (region->media, nullptr);
        const int n = region->media->numSamples();
        EXPECT_GE (region->first, 0);
        EXPECT_LT (region->first, region->end);
        EXPECT_LE (region->end, n);
        EXPECT_LE (region->fadeIn, region->length());
        EXPECT_LE (region->fadeOut, region->length());
        EXPECT_GE (panel->getView().getStart(), 0);
        EXPECT_LE (panel->getView().getEnd(), n);
        EXPECT_LE (panel->getSelection().getEnd(), n);
    }

    static const juce::KeyPress command (char c) { return { c, juce::ModifierKeys::commandModifier, 0 }; }

    Processor processor;
    std::optional<AudioPanel> panel;
    std::optional<PanelWindow> window;
    std::shared_ptr<const AudioRegion> region;
    int undoPoints = 0, edits = 0;
    juce::Array<juce::File> dropped;
};
} // namespace

TEST_F (Clip, TrimDragsStopAtTheOtherLineAndRecordOneUndoPoint)
{
    // IN from the start to the middle, then on past OUT and off the area's right edge.
    window->press ({ xAt (0), waveY });
    window->drag ({ xAt (4000), waveY });
    EXPECT_EQ (region->first, 4000);
    window->drag ({ 900.0f, waveY });
    window->release ({ 900.0f, waveY });
    EXPECT_EQ (region->first, clipLength - 1);
    EXPECT_EQ (region->end, clipLength);
    EXPECT_EQ (undoPoints, 1);
    EXPECT_EQ (edits, 2);

    // OUT from a region of 2000..8050 down past IN and off the area's left edge.
    show (region->media, [] (AudioRegion& r) { r.first = 2000; });
    undoPoints = 0;
    window->dragFromTo ({ xAt (clipLength) - 1.0f, waveY }, { 0.0f, waveY });
    EXPECT_EQ (region->first, 2000);
    EXPECT_EQ (region->end, 2001);
    EXPECT_EQ (undoPoints, 1);
    EXPECT_TRUE (panel->getSelection().isEmpty());
    expectValid();
}

TEST_F (Clip, DraggingAcrossTheWaveformSelectsARangeWithoutEditing)
{
    EXPECT_FALSE (panel->button ("Trim to selection")->isEnabled());
    selectRange (3000, 1000); // right to left
    EXPECT_EQ (panel->getSelection(), juce::Range<int> (1000, 3000));
    EXPECT_EQ (panel->getCursor(), 3000);
    EXPECT_EQ (edits, 0);
    EXPECT_EQ (undoPoints, 0);
    EXPECT_TRUE (panel->button ("Trim to selection")->isEnabled());

    // A press outside the waveform area is not a drag of the clip.
    window->dragFromTo ({ xAt (500), 60.0f }, { xAt (700), 60.0f });
    EXPECT_EQ (panel->getSelection(), juce::Range<int> (1000, 3000));

    clickButton ("Trim to selection");
    EXPECT_EQ (region->first, 1000);
    EXPECT_EQ (region->end, 3000);
    EXPECT_TRUE (panel->getSelection().isEmpty());
    EXPECT_EQ (undoPoints, 1);
}

TEST_F (Clip, ZoomButtonsAndTheControlWheelStayInsideTheClip)
{
    clickButton ("+");
    EXPECT_EQ (panel->getView(), juce::Range<int> (2013, 6038)); // half the clip around its middle
    clickButton ("-");
    clickButton ("-");
    EXPECT_EQ (panel->getView(), juce::Range<int> (0, clipLength)); // never wider than the clip

    // Zooming in around a selection at the clip's end keeps the view inside it, down to 32 samples.
    show (region->media, [] (AudioRegion& r) { r.end = 4000; });
    selectRange (8040, clipLength);
    for (int i = 0; i < 12; ++i)
        clickButton ("+");
    EXPECT_EQ (panel->getView(), juce::Range<int> (clipLength - 32, clipLength));

    clickButton ("Fit");
    wheel (areaLeft, 0.0f, 1.0f, true); // at the clip's first sample
    EXPECT_EQ (panel->getView(), juce::Range<int> (0, 6038));
    wheel (areaLeft + 804.9f, 0.0f, -1.0f, true); // zoom out at the right end: back to the whole clip
    EXPECT_EQ (panel->getView(), juce::Range<int> (0, clipLength));
    wheel (areaLeft + 804.9f, 0.0f, 1.0f, true);
    EXPECT_EQ (panel->getView(), juce::Range<int> (clipLength - 6038, clipLength));

    // Scrolling moves by a fifth of the view per unit of wheel delta, never past either end.
    wheel (400.0f, 0.0f, 1.0f, false);
    EXPECT_EQ (panel->getView(), juce::Range<int> (2012 - 1208, clipLength - 1208));
    wheel (400.0f, 0.0f, 10.0f, false);
    EXPECT_EQ (panel->getView(), juce::Range<int> (0, 6038));
    wheel (400.0f, -10.0f, 1.0f, false); // the horizontal delta wins when there is one
    EXPECT_EQ (panel->getView(), juce::Range<int> (clipLength - 6038, clipLength));
    EXPECT_EQ (undoPoints, 0);

    // A clip shorter than the deepest zoom is shown whole.
    show (media (ramp (1, 20), rate));
    clickButton ("+");
    EXPECT_EQ (panel->getView(), juce::Range<int> (0, 20));
    wheel (400.0f, 0.0f, 1.0f, true);
    EXPECT_EQ (panel->getView(), juce::Range<int> (0, 20));
}

TEST_F (Clip, CopyCutPasteAndDeleteSpliceTheMediaAndReportInTheHintLine)
{
    // Nothing selected: copy leaves the clipboard empty, delete does nothing; both keys are taken.
    EXPECT_TRUE (panel->rangeKey (command ('c')));
    EXPECT_FALSE (panel->hasClipboard());
    EXPECT_TRUE (panel->rangeKey (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (undoPoints, 0);
    EXPECT_FALSE (panel->rangeKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)));

    selectRange (1000, 2000);
    EXPECT_TRUE (panel->rangeKey (command ('c')));
    EXPECT_EQ (panel->getStatus(), "Copied 0.023 s of audio.");
    EXPECT_EQ (region->media->numSamples(), clipLength); // a copy changes nothing

    const auto original = region->media;
    EXPECT_TRUE (panel->rangeKey (command ('x')));
    EXPECT_EQ (region->media->numSamples(), clipLength - 1000);
    EXPECT_EQ (region->end, clipLength - 1000);
    EXPECT_EQ (region->media->samples.getSample (0, 1000), original->samples.getSample (0, 2000));
    EXPECT_TRUE (panel->getSelection().isEmpty());
    EXPECT_EQ (undoPoints, 1);
    EXPECT_TRUE (panel->getStatus().isEmpty()); // new media clears the message

    // A right-click puts the cursor where the cut audio goes back in (its menu is dismissed).
    window->press ({ xAt (1000), waveY }, juce::ModifierKeys::rightButtonModifier);
    window->release ({ xAt (1000), waveY });
    PanelWindow::pump();
    juce::PopupMenu::dismissAllActiveMenus();
    PanelWindow::pump();
    ASSERT_EQ (panel->getCursor(), 1000);
    EXPECT_TRUE (panel->rangeKey (command ('v')));
    EXPECT_EQ (region->media->numSamples(), clipLength);
    EXPECT_EQ (region->end, clipLength);
    EXPECT_EQ (panel->getSelection(), juce::Range<int> (1000, 2000)); // the pasted audio stays selected
    for (int i : { 0, 999, 1000, 1500, 1999, 2000, clipLength - 1 })
        EXPECT_FLOAT_EQ (region->media->samples.getSample (1, i), original->samples.getSample (1, i)) << i;

    EXPECT_TRUE (panel->rangeKey (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (region->media->numSamples(), clipLength - 1000);
    EXPECT_EQ (undoPoints, 3);
    expectValid();
}

TEST_F (Clip, SplicesKeepTheRegionValidAtTheClipsEdges)
{
    enum Zoom { whole, left, right };
    struct Case
    {
        const char* name;
        int first, end;         // the region before
        int copied;             // samples copied from 4000 on first (0: none)
        Zoom zoom;
        int from, to;           // the range drag (from = to: a click that only places the cursor)
        bool paste;
        int length, newFirst, newEnd;
        juce::Range<int> newSelection;
    };
    const Case cases[] {
        { "delete containing IN", 3000, 6000, 0, whole, 4000, 2000, false, 6050, 2000, 4000, {} },
        { "delete before IN", 3000, 6000, 0, whole, 2000, 1000, false, 7050, 2000, 5000, {} },
        { "delete containing OUT", 3000, 6000, 0, whole, 5000, 7000, false, 6050, 3000, 5000, {} },
        { "delete the whole played part", 3000, 6000, 0, whole, 2800, 6200, false, 4650, 2800, 2801, {} },
        { "delete from sample 0", 0, 8050, 0, left, 10, 0, false, 8040, 0, 8040, {} },
        { "delete the last sample", 0, 8050, 0, right, 8049, 8050, false, 8049, 0, 8049, {} },
        { "paste at sample 0", 300, 8050, 100, whole, 0, 0, true, 8150, 400, 8150, { 0, 100 } },
        { "paste in the middle", 0, 8050, 100, whole, 6000, 6000, true, 8150, 0, 8150, { 6000, 6100 } },
        { "paste over the last sample", 0, 8050, 100, right, 8049, 8050, true, 8149, 0, 8149, { 8049, 8149 } },
        { "paste over IN", 3000, 6000, 500, whole, 4000, 2000, true, 6550, 2000, 4500, { 2000, 2500 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        show (media (ramp (2, clipLength), rate), [&c] (AudioRegion& r) { r.first = c.first; r.end = c.end; r.fadeIn = 2000; });
        if (c.copied > 0)
        {
            selectRange (4000, 4000 + c.copied);
            ASSERT_TRUE (panel->copyRange());
        }
        if (c.zoom != whole)
            zoomToEnd (c.zoom == right);
        selectRange (c.from, c.to);
        if (c.from != c.to)
            ASSERT_EQ (panel->getSelection(), juce::Range<int> (std::min (c.from, c.to), std::max (c.from, c.to)));
        else
            ASSERT_TRUE (panel->getSelection().isEmpty());
        undoPoints = 0;
        EXPECT_TRUE (panel->rangeKey (c.paste ? command ('v') : juce::KeyPress (juce::KeyPress::deleteKey)));
        EXPECT_EQ (undoPoints, 1);
        EXPECT_EQ (region->media->numSamples(), c.length);
        EXPECT_EQ (region->first, c.newFirst);
        EXPECT_EQ (region->end, c.newEnd);
        if (c.newSelection.isEmpty())
            EXPECT_TRUE (panel->getSelection().isEmpty());
        else
            EXPECT_EQ (panel->getSelection(), c.newSelection);
        expectValid();
    }

    // A paste longer than the clip it goes into: copied whole from another, longer clip.
    show (media (ramp (1, 20000), rate), [] (AudioRegion& r) { r.first = 5000; });
    window->dragFromTo ({ areaLeft, waveY }, { 900.0f, waveY });
    ASSERT_TRUE (panel->copyRange());
    const auto shortClip = media (ramp (2, 100), rate);
    show (shortClip, [] (AudioRegion& r) { r.first = 10; r.end = 90; });
    EXPECT_TRUE (panel->rangeKey (command ('v'))); // at the cursor, sample 0
    EXPECT_EQ (region->media->numSamples(), 100 + 20000);
    EXPECT_EQ (region->media->numChannels(), 2);
    EXPECT_EQ (region->first, 10 + 20000);
    EXPECT_EQ (region->end, 90 + 20000);
    EXPECT_EQ (panel->getSelection(), juce::Range<int> (0, 20000));
    expectValid();

    // Deleting the whole clip is refused with the reason; the region stays as it was.
    show (shortClip, [] (AudioRegion& r) { r.first = 50; });
    window->dragFromTo ({ areaLeft, waveY }, { 900.0f, waveY });
    ASSERT_EQ (panel->getSelection(), juce::Range<int> (0, 100));
    const auto before = region;
    undoPoints = 0;
    EXPECT_TRUE (panel->rangeKey (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (region, before);
    EXPECT_EQ (undoPoints, 0);
    EXPECT_EQ (panel->getStatus(), "Keep at least two samples in the clip.");
}

TEST_F (Clip, ClipButtonsAreOneUndoStepEach)
{
    clickButton ("Reverse");
    EXPECT_TRUE (region->reverse);
    EXPECT_TRUE (panel->button ("Reverse")->getToggleState());
    clickButton ("Loop clip");
    EXPECT_TRUE (region->loop);
    EXPECT_EQ (undoPoints, 2);

    // The ramp peaks at 0.5 just before its end: normalising gives -1 dBFS, about +5 dB.
    clickButton ("Normalize");
    EXPECT_NEAR (region->gain, 0.8912509f / (0.5f * (clipLength - 1) / clipLength), 1e-4f);
    EXPECT_EQ (undoPoints, 3);

    show (media (ramp (1, clipLength), rate), [] (AudioRegion& r)
    {
        r.first = 100; r.end = 200; r.fadeIn = 10; r.fadeOut = 20; r.gain = 3.0f; r.reverse = r.loop = true; r.at = 7;
    });
    clickButton ("+");
    selectRange (2010, 2020);
    undoPoints = 0;
    clickButton ("Reset edits");
    EXPECT_EQ (region->first, 0);
    EXPECT_EQ (region->end, clipLength);
    EXPECT_EQ (region->fadeIn + region->fadeOut, 0);
    EXPECT_EQ (region->gain, 1.0f);
    EXPECT_FALSE (region->reverse || region->loop);
    EXPECT_EQ (region->at, 7); // the start step is not a clip edit
    EXPECT_EQ (panel->getView(), juce::Range<int> (0, clipLength));
    EXPECT_TRUE (panel->getSelection().isEmpty());
    EXPECT_EQ (undoPoints, 1);

    // A silent clip cannot be normalised: no edit, no undo point.
    show (media (makeBuffer (1, 1000, [] (int, int) { return 0.0f; }), rate));
    undoPoints = 0;
    clickButton ("Normalize");
    EXPECT_EQ (region->gain, 1.0f);
    EXPECT_EQ (undoPoints, 0);
}

TEST_F (Clip, TypedValuesAreClampedIntoTheirFields)
{
    ASSERT_TRUE (window->takeFocus());
    show (region->media, [] (AudioRegion& r) { r.first = 1000; r.end = 5410; }); // 100 ms played
    struct Case
    {
        const char* field;
        const char* typed;
        std::function<bool (const AudioRegion&)> holds;
    };
    const Case cases[] {
        { "Start step", "5000", [] (const AudioRegion& r) { return r.at == 1023; } },
        { "Start step", "-3", [] (const AudioRegion& r) { return r.at == 0; } },
        { "Start step", "17", [] (const AudioRegion& r) { return r.at == 16; } },
        { "Source in (s)", "99", [] (const AudioRegion& r) { return r.first == 5409 && r.end == 5410; } },
        { "Source in (s)", "-1", [] (const AudioRegion& r) { return r.first == 0; } },
        { "Source out (s)", "99", [] (const AudioRegion& r) { return r.end == clipLength; } },
        { "Source out (s)", "0", [] (const AudioRegion& r) { return r.end == r.first + 1; } },
        { "Source out (s)", "0.1", [] (const AudioRegion& r) { return r.end == 4410; } },
        { "Fade in (ms)", "99999", [] (const AudioRegion& r) { return r.fadeIn == r.length(); } },
        { "Fade in (ms)", "10", [] (const AudioRegion& r) { return r.fadeIn == 441; } },
        { "Fade out (ms)", "20", [] (const AudioRegion& r) { return r.fadeOut == 882; } },
        { "Fade out (ms)", "-5", [] (const AudioRegion& r) { return r.fadeOut == 0; } },
        { "Clip gain (dB)", "100", [] (const AudioRegion& r) { return std::abs (r.gain - std::pow (10.0f, 36.1f / 20.0f)) < 0.01f; } },
        { "Clip gain (dB)", "-200", [] (const AudioRegion& r) { return std::abs (r.gain - 0.001f) < 1e-6f; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.field) + " " + c.typed);
        auto* slider = panel->valueSlider (c.field);
        ASSERT_NE (slider, nullptr);
        undoPoints = 0;
        window->click (window->getLocalPoint (slider, juce::Point<int> (30, 14)).toFloat()); // its text box
        window->type (juce::String (c.typed));
        EXPECT_TRUE (c.holds (*region));
        EXPECT_EQ (undoPoints, 1);
        expectValid();
    }

    // A gain of 0 shows as -60 dB.
    show (region->media, [] (AudioRegion& r) { r.gain = 0.0f; });
    EXPECT_EQ (panel->valueSlider ("Clip gain (dB)")->getValue(), -60.0);
}

TEST_F (Clip, TheRangeMenuRunsItsCommandsForTheClipItWasOpenedFor)
{
    struct Item { int id; juce::String text; bool enabled; };
    const auto items = [this]
    {
        std::vector<Item> found;
        const auto menu = panel->rangeMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                found.push_back ({ it.getItem().itemID, it.getItem().text, it.getItem().isEnabled });
        return found;
    };
    const std::vector<std::pair<juce::String, bool>> idle { { "Copy selection", false }, { "Cut selection", false },
                                                            { "Paste audio", false }, { "Delete selection", false },
                                                            { "Trim to selection", false }, { "Reverse", true },
                                                            { "Normalize to -1 dBFS", true }, { "Reset clip edits", true } };
    const auto now = items();
    ASSERT_EQ (now.size(), idle.size());
    for (size_t i = 0; i < idle.size(); ++i)
    {
        EXPECT_EQ (now[i].id, (int) i + 1);
        EXPECT_EQ (now[i].text, idle[i].first);
        EXPECT_EQ (now[i].enabled, idle[i].second) << idle[i].first;
    }

    // Through the open menu: with nothing selected the first enabled item is "Reverse".
    chooseFromMenu (1);
    EXPECT_TRUE (region->reverse);
    EXPECT_EQ (undoPoints, 1);

    selectRange (441, 0);
    ASSERT_EQ (panel->getSelection(), juce::Range<int> (0, 441));
    chooseFromMenu (1);
    EXPECT_EQ (panel->getStatus(), "Copied 0.010 s of audio.");

    // A menu left open while the shown media changed does nothing.
    show (media (ramp (1, 4000), rate));
    undoPoints = 0;
    chooseFromMenu (1, [this] { show (media (ramp (1, 3000), rate)); });
    EXPECT_FALSE (region->reverse);
    EXPECT_EQ (undoPoints, 0);
}

TEST_F (Clip, OneDroppedFileIsHandedOnAndSeveralAreRefused)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("dropped.wav");
    const auto drop = [this] (const juce::StringArray& files)
    {
        juce::ComponentPeer::DragInfo info;
        info.files = files;
        info.position = { 400, 200 };
        window->peer().handleDragMove (info);
        if (! window->peer().handleDragDrop (info))
            window->peer().handleDragExit (info); // as the system does when a target refuses
        PanelWindow::pumpPending(); // the drop is delivered from the message loop
    };
    drop ({ file.getFullPathName(), file.getSiblingFile ("other.wav").getFullPathName() });
    EXPECT_TRUE (dropped.isEmpty());
    drop ({ file.getFullPathName() });
    ASSERT_EQ (dropped.size(), 1);
    EXPECT_EQ (dropped[0], file);
}

TEST_F (Clip, WithoutMediaOnlyTheHintAndLoadingAreShown)
{
    show (nullptr);
    EXPECT_FALSE (panel->button ("Edit range")->isEnabled());
    EXPECT_FALSE (panel->valueSlider ("Start step")->isVisible());
    EXPECT_FALSE (panel->rangeKey (command ('v')));
    window->dragFromTo ({ 100.0f, waveY }, { 300.0f, waveY });
    EXPECT_TRUE (panel->getSelection().isEmpty());
    EXPECT_EQ (edits + undoPoints, 0);
}

TEST_F (Clip, ThePictureShowsTheTrimSelectionFadesAndCursor)
{
    show (media (makeBuffer (2, clipLength, [] (int c, int i) { return std::sin ((float) i * (c == 0 ? 0.02f : 0.05f)) * (1.0f - (float) i / clipLength); }), rate),
          [] (AudioRegion& r) { r.first = 2000; r.end = 7000; r.fadeIn = 1000; r.fadeOut = 500; });
    selectRange (4000, 5000);
    processor.cursorTrack = 0; // the clip sounding, at source sample 6000
    processor.cursorPosition = 6000.0;
    panel->refreshCursor(); // the editor's timer: the panel shows the cursor where it last saw it
    const auto image = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("KELVO_SHOT_DIR", {}); dir.isNotEmpty())
    {
        juce::Image shot (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
        {
            juce::Graphics g (shot);
            g.fillAll (juce::Colour (0xFF0D1321)); // the surface's background behind the panel
            g.drawImageAt (image, 0, 0);
        }
        auto file = juce::File (dir).getChildFile ("audio-panel.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (shot, out);
    }

    const auto at = [&image] (float x, float y) { return image.getPixelAt ((int) x, (int) y); };
    EXPECT_EQ (at (xAt (2000), 300.0f), ui::amber);                        // the IN line
    EXPECT_EQ (at (xAt (7000) - 1.0f, 300.0f), ui::amber);                 // the OUT line
    const auto played = at (xAt (3000), 120.0f), shaded = at (xAt (1000), 120.0f);
    EXPECT_LT (shaded.getBrightness(), played.getBrightness());            // outside the played part is shaded
    const auto selected = at (xAt (4500), 120.0f);
    EXPECT_GT (selected.getRed(), played.getRed());                        // the selection is tinted amber
    EXPECT_EQ (at (xAt (6000), 110.0f), juce::Colour (0xFFECC284));     // the play cursor
    processor.cursorTrack = -1;
}

TEST_F (Clip, TheTimeRulerTellsNeighboursApartAtTheDeepestZoom)
{
    // Two decimals while they tell the labels apart.
    EXPECT_EQ (AudioPanel::timeLabels ({ 0, 44100 }, 44100.0),
               (std::array<juce::String, 4> { "0.00 s", "0.25 s", "0.50 s", "0.75 s" }));
    EXPECT_EQ (AudioPanel::timeLabels ({ 88200, 88200 + 44100 * 4 }, 44100.0)[3], "5.00 s");

    // At the deepest zoom, 32 samples across, as many more as they need, at any rate.
    const auto distinct = [] (const std::array<juce::String, 4>& labels)
    {
        for (size_t i = 1; i < labels.size(); ++i)
            if (labels[i] == labels[i - 1])
                return false;
        return true;
    };
    for (const double r : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (r);
        const auto start = (int) (2.0 * r);
        const auto labels = AudioPanel::timeLabels ({ start, start + 32 }, r);
        EXPECT_TRUE (distinct (labels)) << labels[0] << " " << labels[1];
        EXPECT_TRUE (labels[0].startsWith ("2.00")) << labels[0];
        EXPECT_LE (labels[0].length(), 10) << labels[0];
    }

    // The panel zoomed in as far as it goes.
    zoomToEnd (true);
    ASSERT_EQ (panel->getView().getLength(), 32);
    EXPECT_TRUE (distinct (AudioPanel::timeLabels (panel->getView(), rate)));

}

// Audio pasted at OUT is inside the played part: OUT moves past it, at the clip's end too.
TEST_F (Clip, PastingAtOutMovesOutPastThePastedAudio)
{
    enum Zoom { whole, right };
    const struct { const char* name; int first, end; Zoom zoom; int at, newEnd; } cases[] {
        { "at OUT", 3000, 6000, whole, 6000, 6100 },
        { "at the clip's end", 0, clipLength, right, clipLength, clipLength + 100 },
        { "before OUT", 3000, 6000, whole, 5000, 6100 },
        { "after OUT", 3000, 6000, whole, 7000, 6000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        show (media (ramp (2, clipLength), rate), [&c] (AudioRegion& r) { r.first = c.first; r.end = c.end; });
        selectRange (500, 600);
        ASSERT_TRUE (panel->copyRange());
        window->click ({ xAt (1500), waveY }); // nothing selected
        if (c.zoom == right)
            zoomToEnd (true);

        // A right-click places the cursor, wherever the IN and OUT lines are (its menu is dismissed).
        const juce::Point<float> at { juce::jmin (xAt (c.at), areaLeft + 804.9f), waveY };
        window->press (at, juce::ModifierKeys::rightButtonModifier);
        window->release (at);
        PanelWindow::pump();
        juce::PopupMenu::dismissAllActiveMenus();
        PanelWindow::pump();
        ASSERT_TRUE (panel->getSelection().isEmpty());
        ASSERT_EQ (panel->getCursor(), c.at);

        EXPECT_TRUE (panel->rangeKey (command ('v')));
        EXPECT_EQ (region->media->numSamples(), clipLength + 100);
        EXPECT_EQ (region->first, c.first);
        EXPECT_EQ (region->end, c.newEnd);
        EXPECT_EQ (panel->getSelection(), juce::Range<int> (c.at, c.at + 100));
        expectValid();
    }
}

TEST_F (Clip, TheCursorIsDrawnWhereTheTimerLastSawIt)
{
    // The timer saw the clip sounding at sample 6000; it has played on since, and the panel is
    // painted whole: the cursor is where the timer's next look erases it.
    const juce::Colour cursor (0xFFECC284);
    processor.cursorTrack = 0;
    processor.cursorPosition = 6000.0;
    panel->refreshCursor();
    processor.cursorPosition = 3000.0;
    const auto seen = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
    EXPECT_EQ (seen.getPixelAt ((int) xAt (6000), 110), cursor);
    EXPECT_NE (seen.getPixelAt ((int) xAt (3000), 110), cursor);

    panel->refreshCursor();
    const auto moved = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
    EXPECT_NE (moved.getPixelAt ((int) xAt (6000), 110), cursor);
    EXPECT_EQ (moved.getPixelAt ((int) xAt (3000), 110), cursor);
    processor.cursorTrack = -1;
}
