/*
 * Draws an audio track's lane: the well, the clip's box and one column of waveform per pixel, or a
 * hint when no clip is loaded. samplesPerStep is the scale shared by clipSteps, which sizes the
 * box of a clip that doesn't loop, and by paintAudioLane, which turns pixels into sample
 * positions. Box and waveform therefore stay aligned when tempo, tune or zoom changes.
 */
#include "GridParts.h"

#include "clips/AudioClip.h"
#include "core/Processor.h"
#include "editor/ui/Look.h"

#include <cmath>

// Audio lanes: the clip's box on the timeline and its waveform.
namespace kelvo
{
namespace
{
    const juce::Colour clipShade { 0xff284943 };

    float rawParameter (Processor& processor, const juce::String& id)
    {
        const auto* value = processor.parameters.getRawParameterValue (id);
        return value != nullptr ? value->load() : 0.0f;
    }

    /** Samples of the clip that one step of the pattern plays, at the current tempo and tune. */
    double samplesPerStep (Processor& processor, const ClipMedia& media, int track)
    {
        const auto bpm = processor.hostSynced.load() ? (double) processor.tempo.load()
                                                      : (double) rawParameter (processor, "bpm");
        const auto tune = (double) rawParameter (processor, params::trackId (params::tune, track + 1));
        // A step is a quarter of a beat, 15 / bpm seconds. At 48000 Hz and 120 bpm that is 6000
        // samples; a tune of +12 doubles it to 12000, so the clip covers half as many steps. The
        // lower bound keeps a zero bpm out of the divisor.
        return media.sampleRate * 15.0 / std::max (1.0, bpm) * std::pow (2.0, tune / 12.0);
    }
}

double StepGrid::clipSteps (int track) const
{
    const auto& region = sequence.regions[(size_t) track];
    if (region == nullptr || region->media == nullptr)
        return 0.0;
    // A loop runs to the pattern's end: starting at step 8 of 32 it covers 24 steps, and a start
    // past the end gives 0.
    if (region->loop)
        return std::max (0, sequence.length() - region->at);
    return region->length() / samplesPerStep (processor, *region->media, track);
}

void StepGrid::paintAudioLane (juce::Graphics& g, int r, int track, juce::Colour colour) const
{
    const auto top = (float) (rowTop + rowHeight * r);
    const auto lane = juce::Rectangle<float> ((float) laneLeft, top + 1.0f, (float) laneWidth(), 39.0f);
    const auto& region = sequence.regions[(size_t) track];

    g.setColour (ui::laneWell);
    g.fillRect (lane.toNearestInt());

    if (region == nullptr || region->media == nullptr)
    {
        ui::label (g, "Load an audio clip", lane, 12.0f, ui::muted, false, juce::Justification::centred);
        return;
    }

    const auto& media = *region->media;
    const auto start = stepX (region->at);
    const auto end = stepX (region->at + clipSteps (track));
    const auto box = juce::Rectangle<float> (start, top + 3.0f, end - start, 35.0f);

    // A clip that begins before the first visible step has a box starting left of the lane; the
    // clip region keeps it off the header.
    g.saveState();
    g.reduceClipRegion (lane.toNearestInt());
    g.setColour (clipShade);
    g.fillRoundedRectangle (box, 4.0f);

    // One vertical line per pixel: the extremes of the samples that pixel covers.
    const auto length = region->length();
    if (length > 0)
    {
        const auto perStep = samplesPerStep (processor, media, track);
        const auto perPixel = perStep * shown.visibleSteps / laneWidth();
        // Limits the loop to columns that are both inside the box and being repainted.
        const auto clip = g.getClipBounds().getIntersection (box.getSmallestIntegerContainer());
        const auto middle = top + 20.0f;

        g.setColour (colour.withAlpha (0.9f));
        for (int x = clip.getX(); x < clip.getRight(); ++x)
        {
            // The box is rounded outwards to whole pixels, so its first column can lie just before
            // the clip and give a negative offset.
            auto offset = ((double) (x - start)) * perPixel;
            if (offset < 0.0)
                continue;
            if (region->loop)
                offset = std::fmod (offset, (double) length);
            else if (offset >= length)
                break;

            const auto a = (int) offset;
            // Zoomed in far enough, a pixel covers less than one sample; the range still holds at
            // least one, and never runs past the region.
            const auto b = std::min (length, std::max (a + 1, (int) (offset + perPixel)));
            // Reversed clips mirror the range from the end: with a region of 0 to 1000, columns
            // covering 100 to 200 read samples 800 to 900.
            const auto from = region->reverse ? region->end - b : region->first + a;
            const auto to = region->reverse ? region->end - a : region->first + b;
            const auto [low, high] = media.extrema (0, from, to);
            // y grows downwards, so the highest sample gives the top edge. Full scale reaches 14
            // pixels either side of the middle, and silence still draws a line one pixel high.
            const auto y0 = middle - juce::jlimit (-1.0f, 1.0f, high) * 14.0f;
            const auto y1 = middle - juce::jlimit (-1.0f, 1.0f, low) * 14.0f;
            g.fillRect (juce::Rectangle<float> ((float) x, y0, 1.0f, std::max (1.0f, y1 - y0)));
        }
    }

    g.restoreState();
}

} // namespace kelvo
