/*
 * Places the grid's children and keeps the visible window of steps and tracks. Scroll bars, wheel,
 * zoom, selection and playback all change the window through `scroll`, which clamps it, updates
 * the bars without notifying, lays the rows out again and repaints. The conversions between pixels
 * and steps or tracks read that same window, so what is drawn and what is hit agree.
 */
#include "GridParts.h"

#include "core/Processor.h"

#include <cmath>

// Placing the children, scrolling, the zoom ladder, the wheel and following playback.
namespace kelvo
{
void StepGrid::resized()
{
    // The 19 pixels hold the vertical bar: a gap of 3, the bar's 12 and 4 up to the edge. A width
    // of 824 gives 805; the minimum keeps the row buttons, which end at 299, left of this edge.
    right = std::max (305, getWidth() - 19);
    placeChildren();
    rebindRows();
}

void StepGrid::placeChildren()
{
    zoomOut.setBounds (5, 1, 29, 23);
    zoomIn.setBounds (37, 1, 29, 23);
    fitButton.setBounds (70, 1, 43, 23);
    clearAll.setBounds (117, 1, 65, 23);
    clearSteps.setBounds (185, 1, 80, 23);

    // The row widgets stay at fixed places. Scrolling changes which track a row stands for, not
    // where the row is.
    for (int r = 0; r < rows; ++r)
    {
        auto& row = *rowWidgets[(size_t) r];
        const auto top = rowTop + rowHeight * r;
        for (size_t k = 0; k < row.knobs.size(); ++k)
            row.knobs[k].setBounds (123 + 34 * (int) k, top + 4, 33, 33);
        row.mute.setBounds (68, top + 1, 21, 16);
        row.solo.setBounds (91, top + 1, 21, 16);
        row.fill.setBounds (264, top + 10, 35, 21);
    }

    horizontal.setBounds (laneLeft, 418, laneWidth(), 14);
    vertical.setBounds (right + 3, rowTop, 12, 369);
    vertical.setVisible (sequence.tracks > rows);

    addTrack.setBounds (5, 445, 76, 23);
    follow.setBounds (86, 445, 62, 23);
    addAudio.setBounds (153, 445, 72, 23);
}

void StepGrid::scroll (int step, int track)
{
    const auto length = sequence.length();
    // With 64 steps and 16 visible the first step stops at 48. A pattern shorter than the window
    // pins it to 0.
    shown.firstStep = juce::jlimit (0, std::max (0, length - shown.visibleSteps), step);
    shown.firstTrack = juce::jlimit (0, std::max (0, sequence.tracks - rows), track);

    // The limits span at least the window, so the thumb fits when the pattern is shorter. A
    // notification here would come back through `scrollBarMoved`, which calls `scroll` again and
    // switches follow off.
    horizontal.setRangeLimits (0.0, (double) std::max (shown.visibleSteps, length), juce::dontSendNotification);
    horizontal.setCurrentRange (shown.firstStep, shown.visibleSteps, juce::dontSendNotification);
    vertical.setRangeLimits (0.0, (double) std::max (rows, sequence.tracks), juce::dontSendNotification);
    vertical.setCurrentRange (shown.firstTrack, rows, juce::dontSendNotification);

    zoomOut.setEnabled (shown.visibleSteps < limits::steps);
    zoomIn.setEnabled (shown.visibleSteps > 1);

    // A new first track needs the rows bound again, and the vertical bar may have to appear or
    // vanish.
    resized();
    repaint();
}

void StepGrid::zoomBy (bool in, float anchor)
{
    const auto current = shown.visibleSteps;
    auto next = current;

    if (in)
    {
        // The loop keeps the last rung below the current zoom, so the ladder must ascend for this
        // to be the nearest one. Without a lower rung the zoom stays as it is.
        if (current > limits::steps)
            next = limits::steps;
        else
            for (auto rung : zoomLadder)
                if (rung < current)
                    next = rung;
    }
    else
    {
        // Going backwards, the last match is the nearest rung above. Without one the whole step
        // limit is shown.
        next = limits::steps;
        for (auto it = zoomLadder.rbegin(); it != zoomLadder.rend(); ++it)
            if (*it > current)
                next = *it;
    }

    changeZoom (next, anchor);
}

void StepGrid::changeZoom (int steps, float anchor)
{
    steps = juce::jlimit (1, limits::steps, steps);
    // The step under the anchor, a share of the lane width, keeps its place. Going from 32 to 16
    // steps at anchor 0.5 moves the first step from 0 to 8, and step 16 stays in the middle.
    shown.firstStep += juce::roundToInt (anchor * (float) (shown.visibleSteps - steps));
    shown.visibleSteps = steps;
    shown.fit = false;
    scroll (shown.firstStep, shown.firstTrack);
}

float StepGrid::selectedAnchor() const
{
    // The half aims at the middle of the step: step 4 in a window of 16 from step 0 gives 4.5 / 16
    // = 0.28. A selection outside the window anchors at the nearer edge.
    return juce::jlimit (0.0f, 1.0f, ((float) selectedStep + 0.5f - (float) shown.firstStep) / (float) shown.visibleSteps);
}

void StepGrid::scrollBarMoved (juce::ScrollBar* bar, double start)
{
    if (bar == &horizontal)
    {
        // With follow left on, playback would pull the window back from where the user put it.
        follow.setToggleState (false, juce::dontSendNotification);
        scroll (juce::roundToInt (start), shown.firstTrack);
    }
    else if (bar == &vertical)
    {
        scroll (shown.firstStep, juce::roundToInt (start));
    }
}

void StepGrid::showTrack (int track)
{
    // A hidden track lands in the bottom row, or higher when the list's start is reached first.
    if (track < shown.firstTrack || track >= shown.firstTrack + rows)
        scroll (shown.firstStep, std::max (0, track - (rows - 1)));
}

void StepGrid::showTick (int step)
{
    // The window turns by whole pages: with 16 visible, step 37 brings up step 32 first, unless
    // `scroll` has to stop earlier at the pattern's end.
    if (step < shown.firstStep || step >= shown.firstStep + shown.visibleSteps)
        scroll (step - step % shown.visibleSteps, shown.firstTrack);
}

int StepGrid::tickAt (float x) const
{
    // A plain cast would round towards zero, and a point just left of the lanes would count as the
    // first visible step.
    const auto raw = shown.firstStep + (int) std::floor ((float) shown.visibleSteps * (x - (float) laneLeft) / (float) laneWidth());
    return juce::jlimit (0, std::max (0, sequence.length() - 1), raw);
}

int StepGrid::laneAt (float y) const
{
    const auto raw = shown.firstTrack + (int) std::floor ((y - (float) rowTop) / (float) rowHeight);
    return juce::jlimit (0, std::max (0, sequence.tracks - 1), raw);
}

float StepGrid::stepX (double step) const
{
    return (float) laneLeft + (float) ((step - shown.firstStep) * laneWidth() / shown.visibleSteps);
}

int StepGrid::rowAt (float y) const
{
    // Unlike `laneAt`, which clamps to an existing track, this reports a point outside the rows as
    // -1.
    if (y < (float) rowTop || y >= (float) (rowTop + rowHeight * rows))
        return -1;
    return (int) ((y - (float) rowTop) / (float) rowHeight);
}

int StepGrid::trackAtRow (int r) const
{
    // Rows below the last track give -1, so callers can test one value for "no track here".
    const auto track = boundTrack (r);
    return track >= 0 && track < sequence.tracks ? track : -1;
}

bool StepGrid::isAudio (int track) const
{
    return track >= 0 && track < limits::tracks && sequence.regions[(size_t) track] != nullptr;
}

void StepGrid::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.mods.isCommandDown() && wheel.deltaY != 0.0f)
    {
        zoomBy (wheel.deltaY > 0.0f, juce::jlimit (0.0f, 1.0f, (e.position.x - (float) laneLeft) / (float) laneWidth()));
        return;
    }

    // At least one unit per event, so that small deltas still scroll: 0.25 gives 2 units, 0.05
    // gives 1. A positive delta goes back towards the start.
    auto amount = [] (float delta) { return std::max (1, (int) (std::abs (delta) * 8.0f)) * (delta > 0.0f ? -1 : 1); };

    const auto scrollSteps = [&] (float delta)
    {
        follow.setToggleState (false, juce::dontSendNotification);
        scroll (shown.firstStep + amount (delta), shown.firstTrack);
    };

    if (e.mods.isShiftDown())
    {
        // Some systems report a wheel turned with Shift as horizontal, others as vertical, so
        // either is taken.
        const auto delta = wheel.deltaX != 0.0f ? wheel.deltaX : wheel.deltaY;
        if (delta != 0.0f)
            scrollSteps (delta);
    }
    else if (std::abs (wheel.deltaX) > std::abs (wheel.deltaY))
    {
        scrollSteps (wheel.deltaX);
    }
    else if (wheel.deltaY != 0.0f)
    {
        scroll (shown.firstStep, shown.firstTrack + amount (wheel.deltaY));
    }
}

void StepGrid::playback (float position)
{
    // A negative position means that no line is shown.
    if (position == playhead)
        return;

    // The columns the line leaves and enters, in the lanes and on the overview, each a region
    // of its own.
    for (const auto p : { playhead, position })
        if (p >= 0.0f)
        {
            for (const auto& r : playheadArea (p))
                repaint (r);
            repaint (overviewColumn (p));
        }
    playhead = position;

    // The window turns its page only between mouse gestures, since a scroll during a drag would
    // move the steps under the pointer.
    if (position >= 0.0f && mode == Mode::none && follow.getToggleState()
        && (position < (float) shown.firstStep || position >= (float) (shown.firstStep + shown.visibleSteps)))
    {
        const auto step = (int) position;
        scroll (step - step % shown.visibleSteps, shown.firstTrack);
    }
}

juce::RectangleList<int> StepGrid::playheadArea (float position) const
{
    // The head is 10 pixels wide at its top (y 14), the line 1.6 pixels wide down to y 413.
    const auto x = (int) std::floor (stepX (position));
    juce::RectangleList<int> area ({ x - grid::playheadWidth / 2, grid::playheadTop, grid::playheadWidth, 9 });
    area.add ({ x - 2, grid::playheadTop, 5, grid::playheadHeight });
    return area;
}

juce::Rectangle<int> StepGrid::overviewColumn (float position) const
{
    // The overview spans the same range as the horizontal bar, so its scale does not depend on the
    // scroll position.
    const auto span = std::max (shown.visibleSteps, sequence.length());
    const auto x = (float) laneLeft + position * ((float) laneWidth() / (float) span);
    return { (int) std::floor (x) - 1, overviewTop, 3, overviewHeight };
}

} // namespace kelvo
