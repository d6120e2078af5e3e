/*
 * Turns mouse and key input into edits of the sequence, changes of selection and callbacks.
 * `mouseDown` picks a mode from the place pressed, `mouseDrag` acts on that mode and may refine
 * it, and `mouseUp` finishes it. The press position, track, step, velocity and clip start are
 * kept, so drags measure from the press rather than add up small moves. Edits go through
 * `processor.change`; `onBeforeEdit` is called once ahead of a gesture's first change, and a press
 * that changes no data skips it.
 */
#include "GridParts.h"

#include "clips/AudioClip.h"
#include "core/Processor.h"

#include <cmath>

// Presses, drags and releases in every mode, the stroke, double clicks and keys.
namespace kelvo
{
namespace
{
    void call (const std::function<void()>& hook)
    {
        // Hooks are optional, and calling an empty `std::function` would throw.
        if (hook != nullptr)
            hook();
    }

    /** The step under x without clamping to the pattern; may lie beyond its end. */
    int rawTick (const StepGrid& grid, float x)
    {
        const auto& view = grid.view();
        return view.firstStep + (int) std::floor ((float) view.visibleSteps * (x - (float) StepGrid::laneLeft) / (float) grid.laneWidth());
    }
}

//==================================================================================================
void StepGrid::strokeTo (int step, int track, bool on)
{
    // The change works on copies of the stroke's last cell, because the members move on to the new
    // cell afterwards.
    const auto step0 = strokeStep, track0 = strokeTrack;

    processor.change ([=] (Sequence& s)
    {
        // One point per step or track along the longer direction leaves no gap when the pointer
        // jumps. From step 2, track 1 to step 5, track 2, n is 3 and steps 2 to 5 fall on tracks
        // 1, 1, 2, 2. The minimum of 1 avoids a division by zero on a single cell.
        const auto n = std::max ({ std::abs (step - step0), std::abs (track - track0), 1 });
        for (int i = 0; i <= n; ++i)
        {
            const auto t = track0 + juce::roundToInt ((double) (track - track0) * i / n);
            const auto position = step0 + juce::roundToInt ((double) i * (step - step0) / n);
            // A stroke passes over audio tracks without touching them and carries on behind them.
            if (t < 0 || t >= s.tracks || s.regions[(size_t) t] != nullptr || position < 0 || position >= limits::steps)
                continue;
            if (s.step (t, position).on != on)
                s.writeStep (t, position).on = on; // the write applies the track's cycle
        }
        s.bar = juce::jlimit (0, s.count - 1, step / limits::stepsPerPage);
    }, false);

    // The next piece of the stroke starts where this one ended.
    strokeStep = step;
    strokeTrack = track;
    if (onSelect != nullptr)
        onSelect (track, step);
}

//==================================================================================================
void StepGrid::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    clearTarget();
    refusal.clear();
    mode = Mode::none;
    headerFocused = false;
    pressPosition = e.position;
    // `targetAt` and `mouseUp` compare this with the current value before they trust `pressTrack`.
    pressGeneration = processor.generation.load();

    const auto p = e.position;
    const auto inLaneColumns = p.x >= (float) laneLeft && p.x < (float) right;

    // The overview comes before the check for tracks, so it also responds in a pattern without
    // them.
    if (inLaneColumns && p.y >= (float) overviewTop && p.y <= (float) grid::overviewBottom)
        pressOverview (e);
    else if (sequence.tracks <= 0)
        return;
    else if (inLaneColumns && p.y <= (float) grid::lanesBottom)
        pressLanes (e);
    else if (p.x < (float) laneLeft && rowAt (p.y) >= 0)
        pressHeader (e);
}

void StepGrid::pressLanes (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto length = sequence.length();
    // `raw` can tell that the press lies past the pattern's end, which the clamped `step` hides.
    const auto raw = rawTick (*this, p.x);
    const auto step = tickAt (p.x);

    if (p.y < (float) grid::rulerBottom)
    {
        // The end marker straddles the last step's edge: its grab zone counts even past the end.
        const auto nearEnd = p.y < 16.0f && std::abs (p.x - stepX (length)) <= 12.0f;
        if (! nearEnd && raw >= length)
            return;

        call (onBeforeEdit);
        if (nearEnd)
        {
            mode = Mode::patternEnd;
            beginDragAutoRepeat (60); // held past the window, the end keeps moving
            return;
        }
        // A press marks one step as the range, and dragging stretches it from `pressStep` in
        // either direction. The end is exclusive.
        mode = Mode::range;
        pressStep = step;
        setRange (step, step + 1);
        call (onEdited);
        return;
    }

    if (raw >= length)
        return;

    const auto track = trackAtRow (rowAt (p.y));
    if (track < 0)
        return;

    pressTrack = track;
    pressStep = step;

    if (isAudio (track))
    {
        if (onSelect != nullptr)
            onSelect (track, step);
        // The menu opens before `onBeforeEdit`, and the mode stays none, so a drag that follows
        // moves nothing.
        if (grid::popupClick (e))
        {
            if (onContextMenu != nullptr)
                onContextMenu (e.getScreenPosition());
            return;
        }
        call (onBeforeEdit);
        mode = Mode::clip;
        const auto& region = sequence.regions[(size_t) track];
        pressClipAt = region != nullptr ? region->at : 0;
        return;
    }

    // Read before the stroke below writes the step, as the starting value for a velocity drag.
    pressVelocity = sequence.step (track, step).vel;
    // Shift alone selects the step without switching it on.
    if (e.mods.isShiftDown() && ! e.mods.isCtrlDown() && ! e.mods.isAltDown() && ! e.mods.isCommandDown())
    {
        if (onSelect != nullptr)
            onSelect (track, step);
        return;
    }

    call (onBeforeEdit);
    beginDragAutoRepeat (60);
    // On step tracks a popup click erases instead of opening a menu.
    const auto erasing = grid::popupClick (e);
    mode = erasing ? Mode::erasing : Mode::pressedStep;
    // The stroke starts and ends on the pressed cell, so the first call writes that cell alone.
    strokeStep = step;
    strokeTrack = track;
    strokeTo (step, track, ! erasing);
}

void StepGrid::pressHeader (const juce::MouseEvent& e)
{
    const auto track = trackAtRow (rowAt (e.position.y));
    if (track < 0)
        return;

    // Keys go to `onHeaderKey` first until a press elsewhere clears this.
    headerFocused = true;
    pressTrack = track;
    if (onSelect != nullptr)
        onSelect (track, selectedStep);

    if (grid::popupClick (e))
    {
        if (onContextMenu != nullptr)
            onContextMenu (e.getScreenPosition());
    }
    else if (e.mods.isLeftButtonDown() && e.position.x <= (float) grid::nameRight)
    {
        // The press may still become a track move, so the preview of a click on the name waits for
        // `mouseUp`.
        mode = Mode::armedTrack;
    }
    else
    {
        processor.preview (track, 60, 106);
    }
}

//==================================================================================================
void StepGrid::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.position;

    switch (mode)
    {
        case Mode::armedTrack:
            // Up to 5 pixels of movement still count as a click.
            if (p.getDistanceFrom (pressPosition) <= 5.0f)
                break;
            mode = Mode::trackMove;
            [[fallthrough]];
        case Mode::trackMove:
            updateTarget (p.roundToInt(), DragSource::track);
            break;

        case Mode::pressedStep:
        {
            // The first clear movement decides the gesture. More than 3 pixels, mostly up or down,
            // within the cell sets the velocity; leaving the cell or moving 5 pixels sideways
            // paints. Until then the mode stays undecided.
            const auto dx = std::abs (p.x - pressPosition.x), dy = std::abs (p.y - pressPosition.y);
            const auto over = rawTick (*this, p.x) == pressStep && trackAtRow (rowAt (p.y)) == pressTrack;
            if (over && dy > 3.0f && dy > dx)
            {
                mode = Mode::velocity;
                // Two units per pixel, upwards for louder: from 90, 10 pixels up give 110.
                setVelocity (pressVelocity - 2 * juce::roundToInt (p.y - pressPosition.y));
            }
            else if (! (over && dx < 5.0f))
            {
                mode = Mode::painting;
                dragStroke (e);
            }
            break;
        }

        case Mode::painting:
        case Mode::erasing:
            dragStroke (e);
            break;

        case Mode::velocity:
            setVelocity (pressVelocity - 2 * juce::roundToInt (p.y - pressPosition.y));
            break;

        case Mode::range:
        {
            const auto step = tickAt (p.x);
            // Ordering the two steps lets the drag go either way: pressed at 8 and dragged to 5,
            // the range is 5 to 9, with step 8 still inside.
            setRange (std::min (step, pressStep), std::max (step, pressStep) + 1);
            call (onEdited);
            break;
        }

        case Mode::patternEnd:
            dragPatternEnd (e);
            break;

        case Mode::clip:
            // The clip keeps its distance from the pointer: one starting at 8, grabbed at step 10
            // and dragged to 13, starts at 11.
            moveClip (juce::jlimit (0, std::max (0, sequence.length() - 1), pressClipAt + tickAt (p.x) - pressStep));
            break;

        case Mode::overviewWindow:
        case Mode::overviewLeft:
        case Mode::overviewRight:
            dragOverview (e);
            break;

        case Mode::none:
            break;
    }
}

void StepGrid::dragStroke (const juce::MouseEvent& e)
{
    const auto p = e.position;

    // Outside the lanes the view scrolls one step or track per event (auto-repeat keeps them coming).
    if (p.x < (float) laneLeft)
        scroll (shown.firstStep - 1, shown.firstTrack);
    else if (p.x >= (float) right)
        scroll (shown.firstStep + 1, shown.firstTrack);
    // Tested apart from the sideways scroll, so a pointer beyond a corner scrolls both ways.
    if (p.y < (float) rowTop)
        scroll (shown.firstStep, shown.firstTrack - 1);
    else if (p.y > (float) grid::lanesBottom)
        scroll (shown.firstStep, shown.firstTrack + 1);

    // Clamped after scrolling, the pointer paints the cell at the edge that has just come into
    // view.
    const auto x = juce::jlimit ((float) laneLeft, (float) right - 1.0f, p.x);
    // With fewer tracks than rows, the stroke stops at the last row that holds a track.
    const auto lastRow = std::max (0, std::min (rows, sequence.tracks - shown.firstTrack) - 1);
    const auto y = juce::jlimit ((float) rowTop, (float) (rowTop + rowHeight * lastRow + rowHeight - 1), p.y);
    const auto step = tickAt (x), track = laneAt (y);

    if (step != strokeStep || track != strokeTrack)
        strokeTo (step, track, mode != Mode::erasing);
}

void StepGrid::dragPatternEnd (const juce::MouseEvent& e)
{
    const auto x = e.position.x;
    // `tickAt` would not do here: it clamps to the present length, so the pattern could not grow.
    // Rounding puts the end on the nearest step edge, and at least one step remains.
    const auto steps = juce::jlimit (1, limits::steps,
                                     shown.firstStep + juce::roundToInt ((float) shown.visibleSteps * (x - (float) laneLeft) / (float) laneWidth()));
    if (steps != sequence.length())
    {
        processor.change ([steps] (Sequence& s) { s.setLength (steps); }, false);
        call (onEdited);
    }

    // Keep the end in view: past either edge the window follows it.
    if (steps > shown.firstStep + shown.visibleSteps || steps <= shown.firstStep)
        scroll (steps - shown.visibleSteps, shown.firstTrack);
}

void StepGrid::setRange (int from, int to)
{
    processor.change ([from, to] (Sequence& s)
    {
        // The end is clamped first and then bounds the start, so 0 <= start <= end <= length
        // holds. Passing 0 and 0 leaves an empty range.
        s.rangeEnd = juce::jlimit (0, s.length(), to);
        s.rangeStart = juce::jlimit (0, s.rangeEnd, from);
    }, false);
}

void StepGrid::setVelocity (int velocity)
{
    const auto v = (std::uint8_t) juce::jlimit (1, 127, velocity);
    const auto track = pressTrack, step = pressStep;
    processor.change ([=] (Sequence& s)
    {
        // The track is checked again in the sequence being changed, and an equal velocity is not
        // written.
        if (track < s.tracks && s.regions[(size_t) track] == nullptr && s.step (track, step).vel != v)
            s.writeStep (track, step).vel = v;
    }, false);
    call (onEdited);
}

void StepGrid::moveClip (int at)
{
    const auto track = pressTrack;
    processor.change ([=] (Sequence& s)
    {
        const auto& old = s.regions[(size_t) track];
        if (track >= s.tracks || old == nullptr || old->at == at)
            return;
        // The region is shared, so a copy is moved and swapped in; another holder of the old one
        // sees no change.
        auto moved = std::make_shared<AudioRegion> (*old);
        moved->at = at;
        s.regions[(size_t) track] = std::move (moved);
    }, false);
    call (onEdited);
}

//==================================================================================================
void StepGrid::mouseUp (const juce::MouseEvent&)
{
    const auto sameGeneration = processor.generation.load() == pressGeneration;
    // Mode and target are copied because `endDrag` resets both.
    const auto ended = mode;
    const auto moveTarget = dropTarget;
    endDrag();

    if (ended == Mode::trackMove && moveTarget.kind == Target::Kind::move && sameGeneration)
    {
        const auto from = pressTrack, slot = moveTarget.index;
        // The slot counts gaps with the track still in place. Taking it out shifts the later ones
        // up by one: track 2 dropped in slot 5 ends at index 4, while track 5 dropped in slot 2
        // ends at 2.
        if (onMoveTrack != nullptr)
            onMoveTrack (from, from < slot ? slot - 1 : slot);
    }
    else if (ended == Mode::armedTrack && sameGeneration)
    {
        processor.preview (pressTrack, 60, 106);
    }
    else if (ended == Mode::patternEnd)
    {
        update (selectedTrack, selectedStep);
    }
}

void StepGrid::endDrag()
{
    mode = Mode::none;
    source = DragSource::none;
    clearTarget();
}

void StepGrid::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto p = e.position;
    if (p.x >= (float) laneLeft && p.x < (float) right && p.y < (float) grid::rulerBottom)
    {
        // The presses of the double click may have marked a one-step range; this empties it.
        setRange (0, 0);
        call (onEdited);
        return;
    }

    const auto track = trackAtRow (rowAt (p.y));
    // A double click in the header opens the track whatever its kind, but in the lanes it does so
    // for audio alone, since on step tracks the clicks there paint.
    if (track < 0 || (p.x >= (float) laneLeft && ! (p.x < (float) right && isAudio (track))))
        return;

    if (onSelect != nullptr)
        onSelect (track, selectedStep);
    call (onOpen);
}

//==================================================================================================
bool StepGrid::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        // Escape is used up by a track drag only; otherwise it is passed on for others to handle.
        if (mode != Mode::armedTrack && mode != Mode::trackMove)
            return false;
        endDrag();
        return true;
    }

    if (sequence.tracks <= 0)
        return false;
    if (headerFocused && onHeaderKey != nullptr && onHeaderKey (key))
        return true;

    const auto mods = key.getModifiers();
    // Combinations with Command or Alt are left to others, once the header has had its chance.
    if (mods.isCommandDown() || mods.isAltDown())
        return false;

    if (keyMovesSelection (key))
        return true;

    if (key == juce::KeyPress::returnKey)
    {
        const auto track = juce::jlimit (0, sequence.tracks - 1, selectedTrack);
        // An audio track has no step to toggle, so Return opens it.
        if (isAudio (track))
        {
            call (onOpen);
            return true;
        }

        call (onBeforeEdit);
        const auto step = juce::jlimit (0, sequence.length() - 1, selectedStep);
        processor.change ([=] (Sequence& s)
        {
            if (track < s.tracks && s.regions[(size_t) track] == nullptr)
            {
                auto& cell = s.writeStep (track, step);
                cell.on = ! cell.on;
            }
        }, false);
        call (onEdited);
        return true;
    }

    return false;
}

bool StepGrid::keyMovesSelection (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    int dStep = 0, dTrack = 0;
    if (code == juce::KeyPress::leftKey)       dStep = -1;
    else if (code == juce::KeyPress::rightKey) dStep = 1;
    else if (code == juce::KeyPress::upKey)    dTrack = -1;
    else if (code == juce::KeyPress::downKey)  dTrack = 1;
    else return false;

    // At the pattern's edge the selection stays put, yet the key still counts as handled.
    const auto step = juce::jlimit (0, sequence.length() - 1, selectedStep + dStep);
    const auto track = juce::jlimit (0, sequence.tracks - 1, selectedTrack + dTrack);
    selectedStep = step;
    selectedTrack = track;
    // These scroll only when the new selection lies outside the window.
    showTrack (track);
    showTick (step);
    if (onSelect != nullptr)
        onSelect (track, step);
    repaint();
    return true;
}

} // namespace kelvo
