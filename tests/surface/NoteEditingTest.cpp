#include "EditingWindow.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    struct PianoRoll : ::testing::Test
    {
        void SetUp() override
        {
            if (! hasDisplay())
                GTEST_SKIP() << "no display";
            w.emplace();
            w->blankPattern();
            w->surface.showView (Surface::View::midi);
        }

        std::optional<EditingWindow> w;
    };
}

// Add, move, resize and delete a note on each time grid; each gesture is one undo entry.
TEST_F (PianoRoll, NotesAreAddedMovedResizedAndDeletedOnEveryTimeGrid)
{
    const struct { int gridId, added, moved; } grids[] { { 1, 3, 8 }, { 2, 2, 6 }, { 3, 0, 4 } };
    for (const auto& g : grids)
    {
        SCOPED_TRACE (g.gridId);
        w->blankPattern();
        w->access.gridBox().setSelectedId (g.gridId, juce::dontSendNotification);
        auto& win = w->window;
        const auto entries = w->surface.undoStack.size();

        // A click on the fourth visible sixteenth adds a one-sixteenth note at the grid's cell.
        win.click (w->cell (3, 60));
        ASSERT_TRUE (w->stepAt (0, g.added).on);
        EXPECT_EQ (w->stepAt (0, g.added).pitch, 60);
        EXPECT_EQ (w->stepAt (0, g.added).len, 1);
        EXPECT_EQ (w->access.dragMode(), 0);
        EXPECT_EQ (w->surface.undoStack.size(), entries + 1);

        // Dragging it five sixteenths right and two notes up moves it, snapped to the grid.
        win.dragFromTo (w->cell (g.added, 60), w->cell (g.added + 5, 62));
        EXPECT_FALSE (w->stepAt (0, g.added).on);
        ASSERT_TRUE (w->stepAt (0, g.moved).on);
        EXPECT_EQ (w->stepAt (0, g.moved).pitch, 62);
        EXPECT_EQ (w->surface.undoStack.size(), entries + 2);

        // A press near its right edge resizes: four columns right of its start gives length 5,
        // left of its start length 1.
        const auto edge = w->surface.noteRect (g.moved, w->stepAt (0, g.moved)).getRight() - 3.0f;
        const auto y = w->cell (0, 62).y;
        win.press ({ edge, y });
        win.drag (w->cell (g.moved + 4, 62));
        EXPECT_EQ (w->stepAt (0, g.moved).len, 5);
        win.drag (w->cell (g.moved - 1, 62));
        EXPECT_EQ (w->stepAt (0, g.moved).len, 1);
        win.drag (w->cell (g.moved + 2, 62));
        win.release (w->cell (g.moved + 2, 62));
        EXPECT_EQ (w->stepAt (0, g.moved).len, 3);
        EXPECT_EQ (w->surface.undoStack.size(), entries + 3);

        // A right click on the note deletes it; on an empty cell it only selects.
        win.press (w->cell (g.moved, 62), right);
        win.release (w->cell (g.moved, 62));
        EXPECT_FALSE (w->stepAt (0, g.moved).on);
        win.press (w->cell (12, 70), right);
        win.release (w->cell (12, 70));
        EXPECT_FALSE (w->stepAt (0, 12).on);
        EXPECT_EQ (w->access.selectedStep(), 12 - 12 % (1 << (g.gridId - 1)));
    }
}

TEST_F (PianoRoll, ANoteNeverOverwritesAnotherAndAVerticalDragChangesThePitchInPlace)
{
    auto& win = w->window;
    win.click (w->cell (2, 60));
    win.click (w->cell (6, 64));
    ASSERT_TRUE (w->stepAt (0, 2).on && w->stepAt (0, 6).on);

    win.press (w->cell (2, 60));
    win.drag (w->cell (6, 60)); // straight onto the other note
    win.release (w->cell (6, 60));
    EXPECT_TRUE (w->stepAt (0, 2).on);
    EXPECT_EQ (w->stepAt (0, 2).pitch, 60);
    EXPECT_EQ (w->stepAt (0, 6).pitch, 64);

    win.dragFromTo (w->cell (2, 60), w->cell (2, 55));
    EXPECT_TRUE (w->stepAt (0, 2).on);
    EXPECT_EQ (w->stepAt (0, 2).pitch, 55);
}

TEST_F (PianoRoll, ACycledTrackIsEditedAtItsStoredPosition)
{
    w->rig.change ([] (Sequence& s) { s.cycle[0] = 4; });
    w->surface.setRollStart (8);
    w->window.click (w->cell (1, 60)); // position 9
    EXPECT_TRUE (w->rig.processor.snapshot().pages.read (0)[0][1].on);
    EXPECT_FALSE (w->rig.processor.snapshot().pages.read (0)[0][9].on);
}

// The velocity lane: top 127, bottom edge 1; only the step pressed changes, in one undo entry.
TEST_F (PianoRoll, VelocityIsDrawnOnThePressedStepOnly)
{
    auto& win = w->window;
    win.click (w->cell (4, 60));
    win.click (w->cell (5, 60));
    const auto entries = w->surface.undoStack.size();
    const auto lane = w->access.stripBounds();
    const float x = w->cell (4, 60).x;

    win.press ({ x, lane.getY() });
    EXPECT_EQ (w->stepAt (0, 4).vel, 127);
    win.drag ({ x, lane.getCentreY() });
    EXPECT_EQ (w->stepAt (0, 4).vel, (int) ((lane.getBottom() - lane.getCentreY()) * 127.0f / lane.getHeight()));
    win.drag ({ w->cell (5, 60).x, lane.getBottom() - 1.0f });
    win.release ({ w->cell (5, 60).x, lane.getBottom() - 1.0f });
    EXPECT_EQ (w->stepAt (0, 4).vel, 1);
    EXPECT_EQ (w->stepAt (0, 5).vel, 100);
    EXPECT_EQ (w->surface.undoStack.size(), entries + 1);
}

TEST_F (PianoRoll, TheKeyboardAuditionsTheKeysUnderTheMouse)
{
    auto& win = w->window;
    const juce::Point<float> key { 240.0f, w->cell (0, 64).y };
    w->voicesOn (0);
    win.press (key);
    EXPECT_EQ (w->access.auditionPitch(), 64);
    EXPECT_EQ (w->voicesOn (0), 1);
    win.drag (key.withY (w->cell (0, 67).y));
    EXPECT_EQ (w->access.auditionPitch(), 67);
    win.release (key.withY (w->cell (0, 67).y));
    EXPECT_EQ (w->access.auditionPitch(), -1);
    EXPECT_TRUE (w->surface.undoStack.empty());
}

// The wheel keeps fractions: 0.05 moves the pitch window one note every second event.
TEST_F (PianoRoll, TheWheelScrollsPitchAndTimeKeepingFractions)
{
    const auto at = w->cell (8, 60);
    const int floor = w->access.pitchFloor();
    w->wheel (at, 0.0f, 0.05f);
    EXPECT_EQ (w->access.pitchFloor(), floor);
    w->wheel (at, 0.0f, 0.05f);
    EXPECT_EQ (w->access.pitchFloor(), floor + 1);
    w->wheel (at, 0.0f, -0.5f); // -6 + 0.2 kept: five notes down
    EXPECT_EQ (w->access.pitchFloor(), floor - 4);

    w->wheel (at, -0.5f, 0.1f); // mostly sideways: time
    EXPECT_EQ (w->access.rollStart(), 6);
    w->wheel (at, 1.0f, 0.0f);
    EXPECT_EQ (w->access.rollStart(), 0);

    w->wheel ({ 150.0f, 300.0f }, 0.0f, 1.0f); // outside the roll
    EXPECT_EQ (w->access.pitchFloor(), floor - 4);
    w->surface.showView (Surface::View::steps);
    w->wheel (at, 0.0f, 1.0f);
    EXPECT_EQ (w->access.pitchFloor(), floor - 4);
}

// A click on the first or the last pixel of a drawn sixteenth lands in that sixteenth, at widths
// whose timeline divides into sixteenths evenly and at widths where it does not; the column lines
// are drawn where the cells begin.
TEST_F (PianoRoll, TheFirstAndLastPixelOfEveryDrawnCellHitThatCell)
{
    for (const int width : { 1280, 1283, 1297 })
    {
        SCOPED_TRACE (width);
        w->surface.setBounds (0, 0, width, 800);
        w->blankPattern();
        const auto geometry = w->access.roll();
        ASSERT_EQ (geometry.timelineWidth, width - 528);

        const auto picture = w->surface.createComponentSnapshot ({ 0, 0, width, 800 }, true, 1.0f);
        const auto rowY = [this] (int pitch) { return w->cell (0, pitch).y; };
        for (int j = 0; j < RollGeometry::columns; ++j)
        {
            SCOPED_TRACE (j);
            const int first = geometry.columnX (j), last = geometry.columnX (j + 1) - 1;
            const auto line = picture.getPixelAt (first, RollGeometry::top + 6);
            EXPECT_TRUE (line == juce::Colour (0xff68767f) || line == ui::edge) << line.toDisplayString (true);

            w->window.click ({ (float) first, rowY (60) });
            ASSERT_TRUE (w->stepAt (0, j).on);
            EXPECT_EQ (w->stepAt (0, j).pitch, 60);
            w->window.click ({ (float) last, rowY (62) });
            EXPECT_EQ (w->stepAt (0, j).pitch, 62);
            EXPECT_FALSE (w->stepAt (0, j + 1).on);
        }
    }
    w->surface.setBounds (0, 0, 1280, 800);
}

// Dragged beyond the lane the velocity stops at its ends, never wrapping round.
TEST_F (PianoRoll, VelocityDraggedPastTheLaneStaysBetween1And127)
{
    auto& win = w->window;
    win.click (w->cell (4, 60));
    const auto lane = w->access.stripBounds();
    const float x = w->cell (4, 60).x;
    const struct { float y; int vel; } drags[] {
        { lane.getY() - 40.0f, 127 }, { lane.getBottom() + 20.0f, 1 }, { lane.getY() - 2.0f, 127 }, { lane.getBottom(), 1 } };
    win.press ({ x, lane.getCentreY() });
    for (const auto& d : drags)
    {
        win.drag ({ x, d.y });
        EXPECT_EQ (w->stepAt (0, 4).vel, d.vel) << d.y - lane.getY();
    }
    win.release ({ x, lane.getBottom() });
}

// A click in the columns past the pattern's end adds no note and selects nothing.
TEST_F (PianoRoll, AClickPastThePatternsEndPaintsNothing)
{
    w->rig.change ([] (Sequence& s) { s.setLength (10); });
    w->surface.sync();
    const auto entries = w->surface.undoStack.size();
    const struct { int column; bool note; } clicks[] { { 10, false }, { 13, false }, { 9, true } };
    for (const auto& c : clicks)
    {
        w->window.click (w->cell (c.column, 60));
        EXPECT_EQ (w->rig.processor.snapshot().step (0, c.column).on, c.note) << c.column;
    }
    EXPECT_EQ (w->surface.undoStack.size(), entries + 1);
}
