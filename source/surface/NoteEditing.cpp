#include "Surface.h"

#include <cmath>

namespace kelvo
{
// Mouse editing in the piano roll: add, delete, move and resize notes, draw velocities and
// audition the keyboard. A gesture takes one undo entry at mouse down; each drag step is its own
// edit through the processor, so the gesture undoes as one step.
// The visible sixteenth (0..15) under x.
int Surface::rollColumn (int x) const noexcept
{
    return roll().columnAt (x);
}

// The note of the roll's row under y; the rows below the roll read as its lowest note.
int Surface::rollPitch (int y) const noexcept
{
    return pitchFloor + RollGeometry::rows - 1 - RollGeometry::rowAt (y);
}

// Steps per cell of the time grid box: 1, 2 or 4.
int Surface::timeGrid() const noexcept
{
    return 1 << juce::jlimit (0, 2, gridBox.getSelectedId() - 1);
}

// The position of the note whose box holds the point: its span on the timeline and its whole
// row. Notes that began up to 15 sixteenths before the column are found too; -1 for none.
int Surface::noteAt (juce::Point<int> at, int column) const
{
    const int clicked = rollStart + column;
    for (int p = clicked; p >= juce::jmax (0, clicked - 15); --p)
    {
        const auto& step = sequence.step (selectedTrack, p);
        if (! step.on)
            continue;
        const auto r = noteRect (p - rollStart, step);
        const auto top = (float) RollGeometry::rowY (pitchFloor + 24 - step.pitch);
        if ((float) at.x >= r.getX() && (float) at.x <= r.getX() + juce::jmax (r.getWidth(), 0.0f)
            && (float) at.y >= top && (float) at.y < top + (float) RollGeometry::rowHeight)
            return p;
    }
    return -1;
}

void Surface::auditionAt (int y)
{
    const int note = rollPitch (y);
    if (note == auditionPitch)
        return;
    auditionPitch = note;
    processor.preview (selectedTrack, note, 106);
    repaint();
}

void Surface::drawVelocityAt (float y)
{
    const auto lane = roll().lane();
    const auto v = (int) ((lane.getBottom() - y) * 127.0f / lane.getHeight());
    const auto vel = (std::uint8_t) juce::jlimit (1, 127, v);
    alter ([vel] (Step& s) { s.vel = vel; });
}

void Surface::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    dragMode = noDrag;
    if (view != View::midi || sequence.tracks <= 0)
        return;

    const auto at = e.getPosition();
    const auto geometry = roll();
    if (geometry.keys().withWidth (RollGeometry::notesLeft - RollGeometry::keysLeft).contains (at))
    {
        dragMode = auditionKeys;
        auditionAt (at.y);
        return;
    }

    if (at.x < RollGeometry::notesLeft || at.x >= RollGeometry::notesLeft + timelineWidth)
        return;
    const int column = rollColumn (at.x);
    if (rollStart + column >= sequence.length())
        return;

    if (geometry.lane().contains (e.position))
    {
        remember (0, 0);
        selectAt (selectedTrack, rollStart + column);
        dragMode = drawVelocity;
        drawVelocityAt (e.position.y);
        return;
    }

    if (! geometry.notes().contains (at))
        return;

    remember (0, 0);
    const int hit = noteAt (at, column);
    const int g = timeGrid();
    const int clicked = rollStart + column;
    selectAt (selectedTrack, hit >= 0 ? hit : clicked - clicked % g);

    if (e.mods.isPopupMenu() || e.mods.isCtrlDown())
    {
        if (hit >= 0)
            alter ([] (Step& s) { s.on = false; });
        return;
    }

    const int pitch = rollPitch (at.y);
    if (hit < 0)
        alter ([pitch] (Step& s)
        {
            s.on = true;
            s.pitch = (std::uint8_t) pitch;
            s.len = 1;
        });

    stepTemplate = selectedStepValue();
    dragOriginStep = sequence.bar * limits::stepsPerPage + selectedStep;
    dragOriginPitch = pitch;

    dragMode = moveNote;
    if (hit >= 0)
    {
        const auto r = noteRect (hit - rollStart, stepTemplate);
        if (r.getRight() - (float) at.x < 8.0f)
            dragMode = resizeNote;
    }

    processor.preview (selectedTrack, stepTemplate.pitch, stepTemplate.vel);
    sync();
}

void Surface::mouseDrag (const juce::MouseEvent& e)
{
    if (view != View::midi || dragMode == noDrag)
        return;

    if (dragMode == drawVelocity)
        return drawVelocityAt (e.position.y);
    if (dragMode == auditionKeys)
        return auditionAt (e.getPosition().y);

    if (! e.mouseWasDraggedSinceMouseDown() && e.getOffsetFromDragStart().isOrigin())
        return;

    if (dragMode == moveNote)
        return moveNoteTo (e);

    const int k = rollColumn (e.getPosition().x) + rollStart - dragOriginStep;
    const auto len = (std::uint8_t) (k < 0 ? 1 : juce::jmin (k, 15) + 1);
    alter ([len] (Step& s) { s.len = len; });
}

// Moves the dragged note to the cell under the mouse, snapped to the time grid. A note never
// overwrites another: onto an occupied cell nothing changes at all.
void Surface::moveNoteTo (const juce::MouseEvent& e)
{
    const auto dx = (double) e.getOffsetFromDragStart().x;
    int target = dragOriginStep + (int) std::round (dx * 16.0 / timelineWidth);
    target = juce::jlimit (0, sequence.length() - 1, target);
    target -= target % timeGrid();

    auto note = stepTemplate;
    note.pitch = (std::uint8_t) juce::jlimit (0, 127, (int) stepTemplate.pitch + rollPitch (e.getPosition().y) - dragOriginPitch);

    const int track = selectedTrack, from = selectedStep;
    bool moved = false;
    edit ([track, from, target, note, &moved] (Sequence& s)
    {
        if (track >= s.tracks)
            return;
        const int source = s.cyclePosition (track, s.bar * limits::stepsPerPage + from);
        const int destination = s.cyclePosition (track, target);
        if (source != destination)
        {
            if (s.step (track, destination).on)
                return;
            s.writeStep (track, source) = Step {};
        }
        s.writeStep (track, destination) = note;
        s.bar = target / limits::stepsPerPage;
        moved = true;
    });
    if (moved)
        selectedStep = target % limits::stepsPerPage;
    sync();
}

void Surface::mouseUp (const juce::MouseEvent&)
{
    dragMode = noDrag;
    auditionPitch = -1;
    repaint();
}

void Surface::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto at = e.getPosition();
    const auto geometry = roll();
    if (view != View::midi || at.x < RollGeometry::keysLeft || at.x >= RollGeometry::notesLeft + timelineWidth
        || at.y < RollGeometry::top || (float) at.y > geometry.lane().getBottom())
        return juce::Component::mouseWheelMove (e, wheel);

    const bool horizontal = e.mods.isShiftDown() || std::abs (wheel.deltaX) > std::abs (wheel.deltaY);
    auto& kept = horizontal ? wheelTime : wheelPitch;
    const float amount = 12.0f * (horizontal && wheel.deltaX != 0.0f ? wheel.deltaX : wheel.deltaY) + kept;
    const int whole = (int) amount;
    kept = amount - (float) whole;

    if (horizontal)
        setRollStart (rollStart - whole);
    else
        setPitchFloor (pitchFloor + whole);
}

} // namespace kelvo
