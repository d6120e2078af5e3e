/*
 * Checks the piano roll's pitch window and note geometry, the value knobs and the undo history. A
 * knob change is followed from the control into the selected step of the sequence and onto the
 * undo stack, and undoing is followed back to the knob. Drags must be bracketed by their start and
 * end callbacks, because that is what folds many value changes into one undo point. One test sends
 * real mouse events through a window peer and is skipped without a display.
 */
#include "SurfaceFixture.h"

using namespace kelvo;
using namespace kelvo::testing;

// The window shows 25 notes, so the highest floor is 127 - 24 = 103, and 120 is clamped to it.
// Octaves are floor / 12 - 2: 48 gives C2, and 103 = 8 * 12 + 7 gives G6.
TEST (SurfacePianoRoll, PitchFloorIsClampedAndNamedWithMiddleCAsC3)
{
    SurfaceRig rig;
    EXPECT_EQ (rig.access.pitchFloor(), 48);
    EXPECT_EQ (rig.access.rangeBox().getText(), "C2 - C4");

    const struct { int asked, floor; const char* text; double barStart; } cases[] {
        { 120, 103, "G6 - G8", 0 }, { -5, 0, "C-2 - C0", 103 }, { 60, 60, "C3 - C5", 43 }, { 48, 48, "C2 - C4", 55 } };
    for (const auto& c : cases)
    {
        rig.surface.setPitchFloor (c.asked);
        EXPECT_EQ (rig.access.pitchFloor(), c.floor) << c.asked;
        EXPECT_EQ (rig.access.rangeBox().getText(), c.text) << c.asked;
        EXPECT_EQ (rig.access.pitchBar().getCurrentRangeStart(), c.barStart) << c.asked;
        EXPECT_EQ (rig.access.pitchBar().getCurrentRangeSize(), 25.0) << c.asked;
    }

    // The range box offers ten windows, the last ending at 127.
    auto& box = rig.access.rangeBox();
    ASSERT_EQ (box.getNumItems(), 10);
    EXPECT_EQ (box.getItemText (0), "C-2 - C0");
    EXPECT_EQ (box.getItemText (9), "G6 - G8");
    // Id 6 is floor (6 - 1) * 12 = 60. In octave steps the tenth entry would be 108, past the
    // highest floor, so it sits at 103 instead.
    box.setSelectedId (6, juce::sendNotificationSync);
    EXPECT_EQ (rig.access.pitchFloor(), 60);

    // The pitch bar counts from the top.
    rig.access.pitchBar().setCurrentRangeStart (30.0, juce::sendNotificationSync);
    // 103 - 30 = 73, a floor between the box's octave steps that the bar can still reach.
    EXPECT_EQ (rig.access.pitchFloor(), 73);
}

TEST (SurfacePianoRoll, NoteRectanglesFollowTheRollGeometry)
{
    SurfaceRig rig;
    Step step;
    step.pitch = 72;
    step.len = 4;
    // Step 2 starts at 2 * 47 + 285 = 379. With the default floor of 48 the top row is pitch 72,
    // so this note lies at y = 209. Four steps are 188 wide, and width and height each give up 2
    // pixels as a gap to the neighbours.
    const auto r = rig.surface.noteRect (2, step);
    EXPECT_FLOAT_EQ (r.getX(), 2 * 752 / 16 + 285);
    EXPECT_FLOAT_EQ (r.getY(), (48 + 24 - 72) * 13.0f + 209.0f);
    EXPECT_FLOAT_EQ (r.getWidth(), 752.0f * 4 / 16 - 2);
    EXPECT_FLOAT_EQ (r.getHeight(), 11.0f);
    EXPECT_EQ (Surface::noteName (60), "C3");
    EXPECT_EQ (Surface::noteName (61), "C#3");
}

TEST (SurfaceKnobs, ADragRemembersOnceAndEditsTheSelectedStep)
{
    SurfaceRig rig;
    auto& knob = rig.access.valueKnobs()[0];
    ASSERT_TRUE (knob.isVisible());
    const auto before = rig.surface.undoStack.size();

    knob.onDragStart();
    for (int v : { 20, 40, 60, 80 })
        knob.setValue (v, juce::sendNotificationSync);
    knob.onDragEnd();
    EXPECT_EQ (rig.surface.undoStack.size(), before + 1);

    // The selected step counts within the current bar of 16, while the sequence is addressed by
    // absolute position.
    const auto position = rig.surface.sequence.bar * 16 + rig.access.selectedStep();
    EXPECT_EQ (rig.surface.sequence.step (rig.access.selectedTrack(), position).vel, 80);

    // A value typed or stepped without a drag is one undo point per change.
    knob.setValue (90, juce::sendNotificationSync);
    knob.setValue (91, juce::sendNotificationSync);
    EXPECT_EQ (rig.surface.undoStack.size(), before + 3);

    // The micro shift is signed.
    rig.access.valueKnobs()[2].setValue (-20, juce::sendNotificationSync);
    EXPECT_EQ (rig.surface.sequence.step (rig.access.selectedTrack(), position).ms, -20);
}

TEST (SurfaceKnobs, AMouseDragInAWindowRemembersOnce)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";

    SurfaceRig rig;
    rig.surface.addToDesktop (0);
    rig.surface.setVisible (true);
    auto* peer = rig.surface.getPeer();
    ASSERT_NE (peer, nullptr);

    auto& knob = rig.access.valueKnobs()[0]; // velocity 100 of 127: room to drag up
    // These bounds are relative to the knob's parent but serve as window positions below, so the
    // knob has to sit directly on the surface.
    const auto centre = knob.getBounds().getCentre().toFloat();
    const auto before = rig.surface.undoStack.size();
    const auto startValue = knob.getValue();

    using Source = juce::MouseInputSource::InputSourceType;
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    auto time = juce::Time::currentTimeMillis();
    // A move without a button comes first, so the pointer is already over the knob when the press
    // arrives. Time then advances 10 ms per event to keep them in order.
    peer->handleMouseEvent (Source::mouse, centre, {}, 0.0f, 0.0f, time);
    peer->handleMouseEvent (Source::mouse, centre, left, 1.0f, 0.0f, time += 10);
    // Twelve moves of 6 pixels take the pointer up by 72; the release comes at that same point and
    // adds no further change.
    for (int i = 1; i <= 12; ++i)
        peer->handleMouseEvent (Source::mouse, centre.translated (0.0f, -6.0f * (float) i), left, 1.0f, 0.0f, time += 10);
    peer->handleMouseEvent (Source::mouse, centre.translated (0.0f, -72.0f), {}, 0.0f, 0.0f, time += 10);

    EXPECT_NE (knob.getValue(), startValue);
    EXPECT_EQ (rig.surface.undoStack.size(), before + 1);
    rig.surface.removeFromDesktop();
}

TEST (SurfaceHistory, UndoAndRedoSwapThePatternWithTheRecordedOne)
{
    SurfaceRig rig;
    const auto position = rig.surface.sequence.bar * 16 + rig.access.selectedStep();
    const auto track = rig.access.selectedTrack();
    const int original = rig.surface.sequence.step (track, position).vel;

    auto& knob = rig.access.valueKnobs()[0];
    knob.onDragStart();
    knob.setValue (30, juce::sendNotificationSync);
    knob.onDragEnd();
    ASSERT_EQ (rig.surface.sequence.step (track, position).vel, 30);

    // False steps back and true steps forward. Each move shifts the single entry to the other
    // stack, so redoing leaves the redo stack empty.
    rig.surface.historyMove (false);
    EXPECT_EQ (rig.surface.sequence.step (track, position).vel, original);
    EXPECT_EQ (knob.getValue(), original);
    EXPECT_EQ (rig.surface.redoStack.size(), 1u);

    rig.surface.historyMove (true);
    EXPECT_EQ (rig.surface.sequence.step (track, position).vel, 30);
    EXPECT_TRUE (rig.surface.redoStack.empty());

    rig.surface.historyMove (false);
    rig.surface.remember (0, 0); // a new edit after an undo drops the redo entry
    EXPECT_TRUE (rig.surface.redoStack.empty());

    // Sixty more entries go past the limit, and the stack must stop at 48.
    for (int i = 0; i < 60; ++i)
        rig.surface.remember (0, 0);
    EXPECT_EQ (rig.surface.undoStack.size(), 48u);
}
