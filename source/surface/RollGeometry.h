#pragma once

#include <JuceHeaders.h>

namespace kelvo
{
/** Where the piano roll lies on the surface, in logical pixels: the keyboard, the note area of 25
    rows by 16 sixteenths and the velocity lane under it. Layout, painting, hit testing and the
    playhead's repaint regions all read it, so a drawn cell and the cell a click finds cannot drift
    apart. The note area is as wide as the timeline, which grows with the surface. */
struct RollGeometry
{
    static constexpr int keysLeft = 231, keysWidth = 51, blackKeyWidth = 33;
    static constexpr int notesLeft = 284, top = 208, rows = 25, rowHeight = 13, columns = 16;
    static constexpr int height = rows * rowHeight; // 325
    static constexpr int bottom = top + height;     // just below the lowest row
    static constexpr int laneTop = 554, laneHeight = 76; // the velocity lane
    static constexpr int headerY = 181, headerHeight = 25; // the bar.beat labels above the rows

    int timelineWidth = 752;

    /** The left edge of visible column j (0..16; 16 is the right edge of the last). */
    int columnX (int j) const noexcept { return j * timelineWidth / columns + notesLeft; }

    /** The visible column (0..15) whose drawn cell holds x, clamped at both ends. */
    int columnAt (int x) const noexcept
    {
        int j = juce::jlimit (0, columns - 1, (x - notesLeft) * columns / juce::jmax (1, timelineWidth));
        while (j > 0 && x < columnX (j))
            --j;
        while (j < columns - 1 && x >= columnX (j + 1))
            ++j;
        return j;
    }

    /** The top of row i (0 is the highest note). */
    static constexpr int rowY (int i) noexcept { return top + i * rowHeight; }

    /** The row (0 is the highest note) under y, clamped at both ends. */
    static int rowAt (int y) noexcept { return juce::jlimit (0, rows - 1, (y - top) / rowHeight); }

    /** x of a position in sixteenths from the first visible column. */
    float positionX (float sixteenths) const noexcept
    {
        return (float) notesLeft + sixteenths * (float) timelineWidth / (float) columns;
    }

    juce::Rectangle<int> keys() const noexcept { return { keysLeft, top, keysWidth, height }; }
    juce::Rectangle<int> notes() const noexcept { return { notesLeft, top, timelineWidth, height }; }
    juce::Rectangle<float> lane() const noexcept
    {
        return { (float) notesLeft, (float) laneTop, (float) timelineWidth, (float) laneHeight };
    }

    /** What the 1.5-pixel playhead line at x covers, from the top row to the lane's bottom, with
        room for its antialiased edges. */
    static juce::Rectangle<int> playheadColumn (float x) noexcept
    {
        return { (int) x - 2, top - 1, 5, laneTop + laneHeight + 2 - (top - 1) };
    }
};

} // namespace kelvo
