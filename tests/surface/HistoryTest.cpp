/*
 * Edits a pattern through a real window and checks that undo and redo bring back the exact saved
 * state. Edits go in as drags, clicks and key presses at fixed surface coordinates, or as direct
 * calls on the surface and its controls. The processor's saved state, taken as bytes around an
 * edit, is what the comparisons rest on, while the sizes of the surface's undo and redo stacks
 * show how many entries an edit made.
 */
#include "EditingWindow.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    constexpr int command = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier,
                  alt = juce::ModifierKeys::altModifier;

    // The step grid sits at (224, 138) on the surface; its lanes start 304 pixels in, its rows
    // 44 pixels down, 41 pixels apart.
    juce::Point<float> gridLane (int row, float x = 40.0f) { return { 528.0f + x, 138.0f + 44.0f + 41.0f * (float) row + 20.0f }; }
    juce::Point<float> gridHeader (int row) { return { 224.0f + 60.0f, 138.0f + 44.0f + 41.0f * (float) row + 30.0f }; }
    // The knobs follow one another 34 pixels apart, so gridKnob (1, 2) is (224 + 123 + 68 + 16,
    // 138 + 44 + 41 + 20) = (431, 243).
    juce::Point<float> gridKnob (int row, int knob) { return { 224.0f + 123.0f + 34.0f * (float) knob + 16.0f, 138.0f + 44.0f + 41.0f * (float) row + 20.0f }; }

    struct History : ::testing::Test
    {
        void SetUp() override
        {
            // The skip returns from SetUp before the window is made and keeps the test body from
            // running, so the bodies can use w without checking that it holds a value.
            if (! hasDisplay())
                GTEST_SKIP() << "no display";
            w.emplace();
        }
        std::optional<EditingWindow> w;
    };
}

// Each gesture is one undo entry; undoing returns, byte for byte, the saved state from before
// it, mixer strips included, and redoing returns the state the undo left.
TEST_F (History, MixedEditsUndoAndRedoToByteIdenticalStates)
{
    auto& win = w->window;
    auto& surface = w->surface;
    const auto up = [&win] (juce::Point<float> from) { win.dragFromTo (from, from.translated (0.0f, -60.0f)); };

    // The order matters, since gestures build on earlier ones: the note added at column 5, pitch
    // 62 is moved to column 9, pitch 65, gets its velocity drawn at column 9 and is then deleted.
    const std::vector<std::pair<const char*, std::function<void()>>> gestures {
        { "paint steps in the grid", [&] { win.dragFromTo (gridLane (0), gridLane (0, 200.0f)); } },
        { "turn a track's volume knob", [&] { up (gridKnob (1, 2)); } },
        { "turn a track's pan knob", [&] { up (gridKnob (2, 3)); } },
        { "drag a step value knob", [&] { up (w->access.valueKnobs()[0].getBounds().getCentre().toFloat()); } },
        { "move a track down", [&] { w->access.selectedTrack() = 1; w->key (juce::KeyPress::downKey, alt); } },
        { "add a note in the roll", [&] { surface.showView (Surface::View::midi); win.click (w->cell (5, 62)); } },
        { "move the note", [&] { win.dragFromTo (w->cell (5, 62), w->cell (9, 65)); } },
        { "draw its velocity", [&] { win.dragFromTo ({ w->cell (9, 0).x, 560.0f }, { w->cell (9, 0).x, 610.0f }); } },
        { "delete the selected step", [&] { w->key (juce::KeyPress::deleteKey); } },
        { "remove a track", [&] { surface.showView (Surface::View::steps); w->access.selectedTrack() = 2;
                                  w->key (juce::KeyPress::backspaceKey, command | shift); } },
        { "paste a copied track", [&] { win.click (gridHeader (0)); w->key ('c', command); w->key ('v', command); } },
        { "change the swing", [&] { w->access.swingSlider().setValue (33, juce::sendNotificationSync); } },
        { "lengthen the pattern", [&] { surface.copyBlock();
                                        // The copy made before this and the block chosen after it
                                        // must add no undo entry of their own, as the whole
                                        // gesture may add just one. The next gesture pastes what
                                        // was copied here.
                                        dynamic_cast<juce::Slider*> (w->access.control ("Pattern length"))->setValue (64, juce::sendNotificationSync);
                                        w->access.chooseBlock (3); } },
        { "paste a block", [&] { surface.pasteBlock(); } },
        { "clear the pattern", [&] { win.click ({ 224.0f + 150.0f, 150.0f }); } },
    };

    std::vector<juce::MemoryBlock> before, after;
    for (const auto& [name, gesture] : gestures)
    {
        SCOPED_TRACE (name);
        const auto entries = surface.undoStack.size();
        before.push_back (w->state());
        gesture();
        after.push_back (w->state());
        // An assertion that ends the test, because the loops below undo and redo by gesture index:
        // one entry too many or too few would shift all later comparisons.
        ASSERT_EQ (surface.undoStack.size(), entries + 1);
        ASSERT_NE (before.back(), after.back());
    }
    EXPECT_EQ (surface.sequence.tracks, 0);

    // Counting down with k-- > 0 visits 14 to 0 without the unsigned index wrapping inside the
    // loop.
    for (size_t k = gestures.size(); k-- > 0;)
    {
        surface.historyMove (false);
        EXPECT_EQ (w->state(), before[k]) << "undo " << gestures[k].first;
    }
    EXPECT_FALSE (w->access.undoButton().isEnabled());

    for (size_t k = 0; k < gestures.size(); ++k)
    {
        w->key ('z', command | shift);
        // Redoing gesture k leads to the state that undoing gesture k + 1 had left, which is
        // before[k + 1]. The last gesture has no successor, so its own after state is used.
        EXPECT_EQ (w->state(), k + 1 < gestures.size() ? before[k + 1] : after[k]) << "redo " << gestures[k].first;
    }
    EXPECT_FALSE (w->access.redoButton().isEnabled());
}

// After 50 edits only the 48 newest can be undone; undoing and redoing all of them returns to
// the state after the 50th.
TEST_F (History, TheUndoStackKeepsTheNewest48Entries)
{
    for (int i = 1; i <= 50; ++i)
        w->access.swingSlider().setValue (i, juce::sendNotificationSync);
    const auto last = w->state();
    ASSERT_EQ (w->surface.undoStack.size(), 48u);

    // More moves than there are entries: the 12 left over must change nothing, neither here nor in
    // the redo loop below.
    for (int i = 0; i < 60; ++i)
        w->surface.historyMove (false);
    // Each entry leads back to the state before its edit. With the entries of edits 1 and 2
    // dropped, the oldest one left belongs to edit 3, before which the swing was 2.
    EXPECT_EQ (w->surface.sequence.swing, 2);
    EXPECT_EQ (w->surface.redoStack.size(), 48u);

    for (int i = 0; i < 60; ++i)
        w->surface.historyMove (true);
    EXPECT_EQ (w->state(), last);
    EXPECT_EQ (w->surface.undoStack.size(), 48u);
}

TEST_F (History, UndoingARemovalRestoresTheTrackWithItsStripAndSelectsIt)
{
    auto& p = w->rig.processor;
    w->rig.change ([] (Sequence& s) { s.cycle[3] = 5; s.lanes[3] = 42; s.writeStep (3, 2).on = true; });
    // Parameter ids count tracks from 1, so volume4, pan4 and mute4 belong to the track at index
    // 3.
    p.setParam ("volume4", -17.5f);
    p.setParam ("pan4", 40.0f);
    p.setParam ("mute4", 1.0f);
    w->access.selectedTrack() = 3;
    w->surface.sync();
    const auto saved = w->state();

    w->key (juce::KeyPress::backspaceKey, command | shift);
    ASSERT_EQ (w->surface.sequence.tracks, 5);
    EXPECT_NE (w->surface.sequence.lanes[3], 42);
    // Selecting another track first makes the later check meaningful: the undo itself has to
    // select track 3 again.
    w->access.selectedTrack() = 0;

    w->key ('z', command);
    EXPECT_EQ (w->state(), saved);
    EXPECT_EQ (w->access.selectedTrack(), 3);
    EXPECT_EQ (w->surface.sequence.lanes[3], 42);
    EXPECT_EQ (w->surface.sequence.cycle[3], 5);
    EXPECT_TRUE (w->surface.sequence.step (3, 2).on);
    EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue ("volume4")->load(), -17.5f);

    // A new edit after an undo empties the redo stack and disables "Redo".
    w->key ('y', command);
    // Undoing once more after the redo leaves an entry on the redo stack for the swing change to
    // discard.
    w->key ('z', command);
    EXPECT_TRUE (w->access.redoButton().isEnabled());
    w->access.swingSlider().setValue (10, juce::sendNotificationSync);
    EXPECT_TRUE (w->surface.redoStack.empty());
    EXPECT_FALSE (w->access.redoButton().isEnabled());
}
