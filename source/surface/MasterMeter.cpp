#include "MasterMeter.h"

#include "editor/ui/Backdrop.h"
#include "editor/ui/Look.h"

#include <algorithm>
#include <cmath>

namespace kelvo
{
namespace
{
    const juce::Colour dark (0xff2e394f), red (0xffff7e79);
}

MasterMeter::MasterMeter (const std::atomic<float>& left, const std::atomic<float>& right)
    : levels { &left, &right }
{
    for (auto& s : shown)
        s.lit.fill (unknown);
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
}

float MasterMeter::decibels (float level) noexcept
{
    return level > 0.0f ? juce::jmax (20.0f * std::log10 (level), -60.0f) : -60.0f;
}

bool MasterMeter::isLit (int segment, float db) noexcept
{
    return 1.5f * (float) segment - 60.0f < db;
}

int MasterMeter::readoutKey (float db) noexcept
{
    return db <= -60.0f ? silent : juce::roundToInt (10.0f * db);
}

juce::String MasterMeter::readoutText (int key)
{
    if (key == silent)
        return juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92\xe2\x88\x9e dB"));
    const auto tenths = std::abs (key);
    return (key < 0 ? "-" : "") + juce::String (tenths / 10) + "." + juce::String (tenths % 10) + " dB";
}

// The meter's own coordinates: its top left corner is 3 pixels above and 4 to the left of the
// letter L. The rounded segments start half-way into a pixel every other time; their boxes hold
// every pixel they touch, and reach a pixel past their bottom and up to the next segment on the
// right: the renderer shades a shape's last row and column a little lighter when the region
// painted ends exactly there.
juce::Rectangle<int> MasterMeter::segmentBox (int channel, int segment) noexcept
{
    return juce::Rectangle<float> (30.0f + 9.5f * (float) segment, 6.0f + 20.0f * (float) channel, 9.0f, 12.0f)
        .getSmallestIntegerContainer();
}

// The readout's text box with a margin for the glyphs' anti-aliased edges at the sides (the
// text is 5 pixels shorter than the box); the two boxes touch without overlapping, so that
// repainting one never touches the other.
juce::Rectangle<int> MasterMeter::readoutBox (int channel) noexcept
{
    return juce::Rectangle<int> (424, 2 + 20 * channel, 86, 19).expanded (2, 0);
}

std::vector<juce::Rectangle<int>> MasterMeter::changedRegions() const
{
    std::vector<juce::Rectangle<int>> regions;
    for (int m = 0; m < 2; ++m)
    {
        const auto& s = shown[(size_t) m];
        const auto db = decibels (levels[(size_t) m]->load());

        int runStart = -1;
        for (int i = 0; i <= segments; ++i)
        {
            const bool differs = i < segments && s.lit[(size_t) i] != (isLit (i, db) ? 1 : 0);
            if (differs && runStart < 0)
                runStart = i;
            else if (! differs && runStart >= 0)
            {
                regions.push_back (segmentBox (m, runStart).getUnion (segmentBox (m, i - 1)));
                runStart = -1;
            }
        }

        if (s.readout != readoutKey (db))
            regions.push_back (readoutBox (m));
    }
    return regions;
}

void MasterMeter::refresh()
{
    for (const auto& r : nextRefresh())
        repaint (r);
}

std::vector<juce::Rectangle<int>> MasterMeter::nextRefresh()
{
    // The numbers change at most every fourth refresh (ten times a second from the editor's
    // 40): read at the segments' pace they only flicker, and their text costs the most to draw.
    const auto isReadout = [] (const juce::Rectangle<int>& r) { return r == readoutBox (0) || r == readoutBox (1); };
    auto regions = changedRegions();
    if (++refreshesSinceReadouts < refreshesPerReadout)
        regions.erase (std::remove_if (regions.begin(), regions.end(), isReadout), regions.end());
    else if (std::any_of (regions.begin(), regions.end(), isReadout))
        refreshesSinceReadouts = 0;
    return regions;
}

void MasterMeter::setBackdrop (ui::Backdrop* b)
{
    backdrop = b;
    setOpaque (b != nullptr);
}

void MasterMeter::paint (juce::Graphics& g)
{
    if (backdrop != nullptr)
        backdrop->paintBehind (g, *this);

    const char* const names[] { "L", "R" };
    for (int m = 0; m < 2; ++m)
    {
        auto& s = shown[(size_t) m];
        const auto dy = 20.0f * (float) m;
        const auto db = decibels (levels[(size_t) m]->load());
        if (g.clipRegionIntersects ({ 4, 4 + (int) dy, 20, 19 }))
            ui::label (g, names[m], { 4, 4 + dy, 20, 19 }, 13, ui::muted, true, juce::Justification::centredLeft);

        // A clip of the segment alone keeps the renderer from meeting its shape with every
        // rectangle of the region being painted. (Under a scale, clipRegionIntersects answers for
        // the region's bounding box; the reduced clip is exact.)
        for (int i = 0; i < segments; ++i)
        {
            const auto box = segmentBox (m, i);
            if (! g.clipRegionIntersects (box))
                continue;
            const juce::Graphics::ScopedSaveState state (g);
            if (! g.reduceClipRegion (box))
                continue;
            const bool lit = isLit (i, db);
            g.setColour (! lit ? dark : i <= 32 ? ui::mint : i <= 37 ? ui::amber : red);
            g.fillRoundedRectangle ({ 30.0f + 9.5f * (float) i, 6.0f + dy, 8.0f, 11.0f }, 1.0f);
            // Part of a segment drawn in a new state leaves it neither lit nor dark on screen.
            const std::int8_t drawn = lit ? 1 : 0;
            if (s.lit[(size_t) i] != drawn)
                s.lit[(size_t) i] = g.getClipBounds().contains (box) ? drawn : unknown;
        }

        const auto box = readoutBox (m);
        if (! g.clipRegionIntersects (box))
            continue;
        const juce::Graphics::ScopedSaveState state (g);
        if (! g.reduceClipRegion (box))
            continue;
        ui::label (g, readoutText (readoutKey (db)), { 424, 2 + dy, 86, 19 }, 14, ui::ink, false, juce::Justification::centredRight);
        if (s.readout != readoutKey (db))
            s.readout = g.getClipBounds().contains (box) ? readoutKey (db) : unknownReadout;
    }
}

} // namespace kelvo
