#include "EditingWindow.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    constexpr int command = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier,
                  alt = juce::ModifierKeys::altModifier;

    struct Shortcuts : ::testing::Test
    {
        void SetUp() override
        {
            if (! hasDisplay())
                GTEST_SKIP() << "no display";
            w.emplace();
            w->blankPattern (4, 32);
            w->rig.change ([] (Sequence& s) { s.writeStep (0, 0).on = true; s.writeStep (1, 0).on = true; });
            w->surface.sync();
            w->surface.grabKeyboardFocus();
        }

        float volume (int track) { return w->rig.processor.parameters.getRawParameterValue ("volume" + juce::String (track + 1))->load(); }

        std::optional<EditingWindow> w;
    };
}

TEST_F (Shortcuts, HistoryBrowseAndTrackKeysNeedTheirModifiers)
{
    int browses = 0;
    w->surface.onBrowse = [&] { ++browses; };
    w->rig.processor.setParam ("volume1", -12.0f);
    const auto lanes = [this] { return std::make_pair (w->surface.sequence.lanes[0], w->surface.sequence.lanes[1]); };

    // Keys without their modifier are not the shortcut and are not consumed.
    for (const int code : { (int) 'f', (int) 'z', (int) 'y', juce::KeyPress::upKey, juce::KeyPress::downKey })
        EXPECT_FALSE (w->key (code)) << code;
    EXPECT_FALSE (w->key ('z', shift));
    EXPECT_EQ (browses, 0);
    EXPECT_TRUE (w->surface.undoStack.empty());

    EXPECT_TRUE (w->key ('f', command));
    EXPECT_EQ (browses, 1);

    // Alt+Down moves the selected track down with its mixer strip; Alt+Up brings it back.
    EXPECT_TRUE (w->key (juce::KeyPress::downKey, alt));
    EXPECT_EQ (lanes(), std::make_pair (1, 0));
    EXPECT_EQ (w->access.selectedTrack(), 1);
    EXPECT_FLOAT_EQ (volume (1), -12.0f);
    EXPECT_TRUE (w->key (juce::KeyPress::upKey, alt));
    EXPECT_EQ (lanes(), std::make_pair (0, 1));
    EXPECT_FLOAT_EQ (volume (0), -12.0f);
    EXPECT_TRUE (w->key (juce::KeyPress::upKey, alt)); // the first track cannot go up: nothing
    EXPECT_EQ (w->surface.undoStack.size(), 2u);

    // Command+Z undoes, Command+Shift+Z and Command+Y redo.
    EXPECT_TRUE (w->key ('z', command));
    EXPECT_EQ (lanes(), std::make_pair (1, 0));
    EXPECT_TRUE (w->key ('z', command));
    EXPECT_EQ (lanes(), std::make_pair (0, 1));
    EXPECT_TRUE (w->key ('z', command | shift));
    EXPECT_EQ (lanes(), std::make_pair (1, 0));
    EXPECT_TRUE (w->key ('y', command));
    EXPECT_EQ (lanes(), std::make_pair (0, 1));
    EXPECT_TRUE (w->surface.redoStack.empty());

    // Command+Shift+Backspace removes the selected track; plain Backspace clears its step.
    w->access.selectedTrack() = 1;
    EXPECT_TRUE (w->key (juce::KeyPress::backspaceKey));
    EXPECT_FALSE (w->stepAt (1, 0).on);
    EXPECT_EQ (w->surface.sequence.tracks, 4);
    EXPECT_TRUE (w->key (juce::KeyPress::backspaceKey, command | shift));
    EXPECT_EQ (w->surface.sequence.tracks, 3);
    EXPECT_EQ (w->surface.sequence.lanes[1], 2);
}

TEST_F (Shortcuts, SpacePlaysAndPausesUnlessTheHostOrMidiDrives)
{
    auto& p = w->rig.processor;
    EXPECT_TRUE (w->key (juce::KeyPress::spaceKey));
    EXPECT_TRUE (p.playing.load());
    EXPECT_TRUE (w->key (juce::KeyPress::spaceKey));
    EXPECT_FALSE (p.playing.load());
    EXPECT_TRUE (p.paused.load());

    p.hostSynced = true;
    EXPECT_TRUE (w->key (juce::KeyPress::spaceKey));
    EXPECT_FALSE (p.playing.load());
    p.hostSynced = false;

    w->rig.change ([] (Sequence& s) { s.midiOnly = true; });
    w->surface.sync();
    EXPECT_TRUE (w->key (juce::KeyPress::spaceKey));
    EXPECT_FALSE (p.playing.load());
}

TEST_F (Shortcuts, DeleteClearsASoundStepOnlyInTheEditingViews)
{
    w->rig.change ([] (Sequence& s) { s.regions[2] = std::make_shared<AudioRegion>(); s.writeStep (2, 0).on = true; });
    const struct { Surface::View view; int track; bool consumed, cleared; } cases[] {
        { Surface::View::steps, 0, true, true },  { Surface::View::midi, 1, true, true },
        { Surface::View::steps, 2, false, false }, { Surface::View::pad, 3, false, false } };
    for (const auto& c : cases)
    {
        w->rig.change ([&c] (Sequence& s) { s.writeStep (c.track, 0).on = true; });
        w->access.selectedTrack() = c.track;
        w->surface.showView (c.view);
        w->access.selectedTrack() = c.track;
        EXPECT_EQ (w->key (juce::KeyPress::deleteKey), c.consumed) << c.track;
        EXPECT_EQ (! w->surface.sequence.step (c.track, 0).on, c.cleared) << c.track;
    }

    // Track keys do nothing in the pad view.
    EXPECT_FALSE (w->key (juce::KeyPress::downKey, alt));
    EXPECT_FALSE (w->key (juce::KeyPress::backspaceKey, command | shift));
    EXPECT_EQ (w->surface.sequence.tracks, 4);
}

// A held pad key plays its pad once; releasing and pressing again plays it again.
TEST_F (Shortcuts, PadKeysPlayOncePerPressAndClearOnViewChange)
{
    auto& p = w->rig.processor;
    const auto hits = [&p] (int pad) { renderBlock (p, 64); return p.padActivity[(size_t) pad].load(); };

    EXPECT_FALSE (w->key (juce::KeyPress ('z', {}, 'z'))); // not in the step view
    EXPECT_EQ (hits (0), 0);

    w->surface.showView (Surface::View::pad);
    EXPECT_TRUE (w->key (juce::KeyPress ('z', {}, 'z')));
    EXPECT_TRUE (w->access.heldPadKeys()[0]);
    EXPECT_TRUE (w->key (juce::KeyPress ('z', {}, 'z'))); // auto-repeat: consumed, not replayed
    EXPECT_EQ (hits (0), 1);
    w->window.peer().handleKeyUpOrDown (false);
    EXPECT_FALSE (w->access.heldPadKeys()[0]);
    EXPECT_TRUE (w->key (juce::KeyPress ('Z', {}, 'Z')));
    EXPECT_EQ (hits (0), 2);

    // Each key is its pad; a pad below the track count selects that track too.
    const struct { char key; int pad; int track; } keys[] { { 'a', 4, 0 }, { '4', 15, 0 }, { 'r', 11, 0 }, { 'x', 1, 1 } };
    for (const auto& k : keys)
    {
        EXPECT_TRUE (w->key (juce::KeyPress (k.key, {}, (juce::juce_wchar) k.key))) << k.key;
        EXPECT_EQ (hits (k.pad), 1) << k.key;
        EXPECT_EQ (w->access.selectedPad(), k.pad) << k.key;
        EXPECT_EQ (w->access.selectedTrack(), k.track) << k.key;
    }

    // With a modifier a letter is no pad key; Command+Z still undoes in the pad view.
    EXPECT_FALSE (w->key ('v', shift));
    EXPECT_EQ (hits (3), 0);
    w->access.swingSlider().setValue (30, juce::sendNotificationSync);
    EXPECT_TRUE (w->key ('z', command));
    EXPECT_EQ (w->surface.sequence.swing, 0);

    // Held keys are forgotten when the view changes or the focus goes.
    EXPECT_TRUE (w->access.heldPadKeys()[1]);
    w->surface.showView (Surface::View::steps);
    EXPECT_FALSE (w->access.heldPadKeys()[1]);
    w->surface.showView (Surface::View::pad);
    w->key (juce::KeyPress ('q', {}, 'q'));
    EXPECT_TRUE (w->access.heldPadKeys()[8]);
    w->access.search().grabKeyboardFocus();
    EXPECT_FALSE (w->access.heldPadKeys()[8]);
}

// A track dragged in the grid from index 2 to index 5 moves with its strip; the tracks between
// shift up one place, each with its own strip, steps, sound and cycle.
TEST_F (Shortcuts, ATrackDraggedInTheGridTakesItsStripAlong)
{
    w->blankPattern (7, 16);
    auto& p = w->rig.processor;
    w->rig.change ([] (Sequence& s)
    {
        for (int t = 0; t < 7; ++t)
        {
            s.writeStep (t, t).on = true;
            s.cycle[(size_t) t] = t; // after the write, which would otherwise fold the position
        }
    });
    for (int t = 0; t < 7; ++t)
        p.setParam ("tune" + juce::String (t + 1), (float) t);
    w->access.selectedTrack() = 2;
    w->surface.sync();

    w->access.grid().onMoveTrack (3, 5); // not the selected track: ignored
    EXPECT_EQ (w->surface.sequence.lanes[3], 3);
    w->access.grid().onMoveTrack (2, 5);
    const int order[] { 0, 1, 3, 4, 5, 2, 6 };
    for (int t = 0; t < 7; ++t)
    {
        EXPECT_EQ (w->surface.sequence.lanes[(size_t) t], order[t]) << t;
        EXPECT_EQ (w->surface.sequence.cycle[(size_t) t], order[t]) << t;
        EXPECT_TRUE (w->surface.sequence.pages.read (0)[(size_t) t][(size_t) order[t]].on) << t;
        EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue ("tune" + juce::String (t + 1))->load(), (float) order[t]) << t;
    }
    EXPECT_EQ (w->access.selectedTrack(), 5);
}
