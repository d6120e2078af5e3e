/*
 * Draws a miniature of the whole pattern and lets the mouse move or resize the visible window over
 * it. paintOverview() first has the cached image brought up to date by refresh(), then draws the
 * window frame and playhead on top, so scrolling and playback need no new image while the span
 * stays the same. A press picks a drag mode and stores the starting view; dragOverview() derives
 * the new view from those stored values, so pressOverview() must run first.
 */
#include "GridParts.h"

#include "clips/AudioClip.h"
#include "core/Processor.h"
#include "editor/ui/Look.h"

#include <cmath>
#include <vector>

// The overview strip: an image of the entire pattern, the visible window over it, and its drags.
namespace kelvo
{
// Rebuilds the image only when one of the compared values differs from the last drawing. Edited
// steps or regions are noticed only through generation. span is a divisor and must be above zero.
void StepGrid::Overview::refresh (const StepGrid& grid, const Sequence& sequence, int width,
                                  std::uint32_t generation, int span)
{
    if (width == drawnWidth && generation == drawnGeneration && span == drawnSpan && sequence.tracks == drawnTracks
        && image.isValid())
        return;

    drawnWidth = width;
    drawnGeneration = generation;
    drawnSpan = span;
    drawnTracks = sequence.tracks;

    // A width of at least 1 keeps the image valid even for an empty lane, so the early return
    // above works next time.
    image = juce::Image (juce::Image::ARGB, std::max (1, width), overviewHeight, true);
    const auto tracks = sequence.tracks;
    if (tracks <= 0 || width <= 0)
        return;

    const auto w = (double) width / span;
    // With 640 pixels for 64 steps, w is 10 and mark 8.4: step 3 lights columns 30 to 38, and
    // column 39 stays dark before step 4.
    const auto mark = std::max (1.0, 0.84 * w);
    const auto thickness = tracks >= 15 ? 1 : std::max (1, (int) std::min (3.0, 29.0 / tracks - 1.0));
    const auto length = sequence.length();
    std::vector<bool> lit ((size_t) width);

    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int l = 0; l < tracks; ++l)
    {
        std::fill (lit.begin(), lit.end(), false);
        const auto light = [&] (double from, double to)
        {
            const auto a = juce::jlimit (0, width, (int) std::floor (from));
            // The a + 1 gives even a tiny mark one column, while the limit drops whatever lies
            // past the right edge.
            const auto b = juce::jlimit (0, width, std::max (a + 1, (int) std::ceil (to)));
            for (int x = a; x < b; ++x)
                lit[(size_t) x] = true;
        };

        if (const auto& region = sequence.regions[(size_t) l]; region != nullptr)
        {
            const auto steps = grid.clipSteps (l);
            light (region->at * w, (region->at + steps) * w);
        }
        else
        {
            for (int s = 0; s < length; ++s)
                if (sequence.step (l, s).on)
                    light (s * w, s * w + mark);
        }

        const auto colour = ui::trackColour (l);
        const auto y = 2 + l * 29 / tracks;
        for (int x = 0; x < width; ++x)
            if (lit[(size_t) x])
                for (int dy = 0; dy < thickness && y + dy < overviewHeight; ++dy)
                    pixels.setPixelColour (x, y + dy, colour);
    }
}

void StepGrid::paintOverview (juce::Graphics& g) const
{
    const auto width = laneWidth();
    const auto span = std::max (shown.visibleSteps, sequence.length());
    overview->refresh (*this, sequence, width, seenGeneration, span);

    const juce::Rectangle<float> area ((float) laneLeft, (float) overviewTop, (float) width, (float) overviewHeight);
    g.setColour (ui::well);
    g.fillRect (area.toNearestInt());
    g.drawImageAt (overview->image, laneLeft, overviewTop);
    g.setColour (ui::edge);
    g.drawRect (area, 1.0f);

    const auto w = (float) width / (float) span;
    // At least 2 pixels wide, so the window stays visible over a very long pattern.
    auto window = juce::Rectangle<float> ((float) laneLeft + (float) shown.firstStep * w, (float) overviewTop,
                                          std::max (2.0f, (float) shown.visibleSteps * w), (float) overviewHeight);
    g.setColour (ui::ink.withAlpha (0.11f));
    g.fillRect (window);
    g.setColour (ui::ink.withAlpha (0.8f));
    g.drawRect (window, 1.0f);

    if (playhead >= 0.0f)
    {
        const auto x = (float) laneLeft + playhead * w;
        const juce::Graphics::ScopedSaveState columnOnly (g);
        g.reduceClipRegion (overviewColumn (playhead));
        g.setColour (ui::ink);
        g.drawLine (x, (float) overviewTop, x, (float) (overviewTop + overviewHeight), 1.0f);
    }
}

//==================================================================================================
void StepGrid::pressOverview (const juce::MouseEvent& e)
{
    const auto x = e.position.x;
    const auto span = std::max (shown.visibleSteps, sequence.length());
    const auto w = (float) laneWidth() / (float) span;
    const auto left = (float) laneLeft + (float) shown.firstStep * w;
    const auto right = left + (float) shown.visibleSteps * w;

    follow.setToggleState (false, juce::dontSendNotification);

    // Below 14 pixels the two 4-pixel edge zones would leave too little middle to grab, so a
    // narrow window can only be moved.
    if (right - left < 14.0f || (std::abs (x - left) > 4.0f && std::abs (x - right) > 4.0f))
    {
        if (x < left || x > right)
        {
            const auto pressed = (int) std::floor ((x - (float) laneLeft) / w);
            // A press outside centres the window first: step 40 with 16 steps visible asks for
            // first step 32.
            scroll (pressed - shown.visibleSteps / 2, shown.firstTrack);
        }
        mode = Mode::overviewWindow;
    }
    else
    {
        mode = std::abs (x - left) <= 4.0f ? Mode::overviewLeft : Mode::overviewRight;
    }

    // Stored after the possible scroll above, so that the drag continues from the view now shown.
    startFirstStep = shown.firstStep;
    startWidth = shown.visibleSteps;
    startSpan = span;
}

void StepGrid::dragOverview (const juce::MouseEvent& e)
{
    // Measured from the press with the span of that moment, so rounding does not add up and the
    // scale holds while the view changes.
    const auto d = juce::roundToInt ((float) startSpan * (e.position.x - pressPosition.x) / (float) laneWidth());

    if (mode == Mode::overviewWindow)
    {
        scroll (startFirstStep + d, shown.firstTrack);
        return;
    }

    shown.fit = false;
    if (mode == Mode::overviewLeft)
    {
        // The right edge stays put: a view of steps 16 to 32 dragged by -8 starts at 8 and shows
        // 24 steps.
        const auto end = startFirstStep + startWidth;
        const auto start = juce::jlimit (0, end - 1, startFirstStep + d);
        shown.visibleSteps = juce::jlimit (1, limits::steps, end - start);
        scroll (start, shown.firstTrack);
    }
    else
    {
        // The left edge stays put, and the right one stops at the end of the strip: with span 64
        // and first step 48, at most 16 steps fit.
        shown.visibleSteps = juce::jlimit (1, std::max (1, std::min (limits::steps, startSpan - startFirstStep)), startWidth + d);
        scroll (startFirstStep, shown.firstTrack);
    }
}

} // namespace kelvo
