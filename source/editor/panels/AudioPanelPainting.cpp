// The audio panel's picture: the cached waveform, the IN and OUT lines, fades, selection, the play
// cursor, the time ruler, the value captions and the hint line.

#include "AudioPanel.h"

#include "core/Processor.h"
#include "editor/ui/Look.h"

#include <cmath>

namespace kelvo
{
namespace
{
    const juce::Colour fadeColour (0xFFECC284);   // fades and the play cursor
    const juce::Colour secondChannel (0xFF84ADC7);
    // Each channel's lane is the area height less `lanesBelow`, divided by the channel count: at
    // 279 high, two channels get 124.5 pixels each. Full scale swings `waveScale` of a lane to
    // either side of its middle line, about 55 pixels here, so neighbouring channels never touch.
    constexpr float laneTop = 22.0f, lanesBelow = 30.0f, waveScale = 0.44f;
    const juce::Rectangle<float> titleBox { 8.0f, 49.0f, 644.0f, 36.0f };
    const juce::Rectangle<float> hintBox { 10.0f, 515.0f, 803.0f, 36.0f };
    constexpr float captionY = 437.0f;
}

// The counterpart of `sampleAt`, but unclamped: a sample outside the view gives an x outside
// `area`, so callers clip or limit it. With a view of 0 to 1000 and the default area, sample 500
// lands at 8 + 805 / 2 = 410.5.
float AudioPanel::xOf (double sample) const noexcept
{
    return area.getX() + area.getWidth() * (float) ((sample - view.getStart()) / juce::jmax (1, view.getLength()));
}

// Returns a sample position in the media, or -1 when nothing is sounding. It reads `region` and
// its media unchecked, so test `hasMedia()` first. A cursor the processor reports for this track
// takes precedence over the playhead.
double AudioPanel::playPosition() const
{
    const auto& r = *region;
    if (processor->cursorTrack.load() == track)
        return processor->cursorPosition.load();

    const auto playhead = processor->playhead.load();
    if (track < 0 || playhead < (float) r.at)
        return -1.0;

    const auto* tune = processor->parameters.getRawParameterValue (params::trackId (params::tune, track + 1));
    const auto semitones = tune != nullptr ? tune->load() : 0.0f;
    // 15 / tempo is the length of a sixteenth note in seconds. At tempo 120, 8 steps past `r.at`
    // make 1 second, or 48000 samples at 48 kHz; a tune of +12 semitones doubles that to 96000.
    auto p = (playhead - r.at) * 15.0 / juce::jmax (processor->tempo.load(), 1.0f) * r.media->sampleRate
           * std::pow (2.0, semitones / 12.0);
    // The length test keeps `fmod` from dividing by zero, which would give NaN.
    if (r.loop && r.length() > 0)
        p = std::fmod (p, (double) r.length());
    if (p >= r.length())
        return -1.0;
    // `end` is exclusive, so reversed playback starts at `end - 1` and counts down.
    return r.reverse ? r.end - 1 - p : r.first + p;
}

int AudioPanel::cursorColumn() const
{
    if (! hasMedia())
        return -1;
    const auto p = playPosition();
    if (p < 0.0)
        return -1;
    const auto x = (int) xOf (p);
    const auto box = area.getSmallestIntegerContainer();
    // The right edge is excluded because columns are one pixel wide: a box from 8 to 813 ends with
    // column 812.
    return x >= box.getX() && x < box.getRight() ? x : -1;
}

void AudioPanel::refreshCursor()
{
    // The state is set without notification, so following playback never acts like a click on the
    // button.
    buttons[audition].setToggleState (track >= 0 && processor->cursorTrack.load() == track, juce::dontSendNotification);

    // Only the column the cursor leaves and the one it enters, each a region of its own.
    const auto column = cursorColumn();
    if (column == shownColumn)
        return;
    const auto box = area.getSmallestIntegerContainer();
    for (const auto x : { shownColumn, column })
        if (x >= 0)
            repaint (box.withX (x).withWidth (1));
    // `repaint` only queues the work, so the paint that follows already sees the new column and
    // leaves the old one without a cursor.
    shownColumn = column;
}

// Redraws the cached image only when the width or the view changes, then copies it to the screen.
// Media and height are not part of that test, so a change to either alone needs `waveform`
// cleared. Call it only with media.
void AudioPanel::drawWaveform (juce::Graphics& g)
{
    const auto width = juce::roundToInt (area.getWidth());
    if (waveform.isNull() || waveform.getWidth() != width || cachedView != view)
    {
        // One column per pixel from the media's block summary: a whole 10-minute clip costs a few
        // hundred summary pairs per column, never a scan of its samples.
        const auto height = juce::jmax (1, juce::roundToInt (area.getHeight()));
        waveform = juce::Image (juce::Image::ARGB, juce::jmax (1, width), height, true);
        juce::Graphics w (waveform);
        const auto& media = *region->media;
        const int channels = media.numChannels();
        const auto lane = (area.getHeight() - lanesBelow) / (float) channels;
        const auto columnSamples = (double) view.getLength() / juce::jmax (1, width);
        for (int c = 0; c < channels; ++c)
        {
            const auto y = laneTop + ((float) c + 0.5f) * lane;
            w.setColour (ui::edge);
            w.drawHorizontalLine ((int) y, 0.0f, (float) width);
            w.setColour (c == 0 ? ui::amber : secondChannel);
            for (int x = 0; x < width; ++x)
            {
                // Each column starts where the previous one ends, so no sample is skipped. At a
                // deep zoom many columns are empty: 32 samples over 805 pixels give column 10 the
                // range 0 to 0, which `extrema` must answer too.
                const auto s0 = juce::jlimit (view.getStart(), view.getEnd(), view.getStart() + (int) (columnSamples * x));
                const auto s1 = juce::jlimit (view.getStart(), view.getEnd(), view.getStart() + (int) (columnSamples * (x + 1)));
                const auto [low, high] = media.extrema (c, s0, s1);
                // Y grows downwards, hence the subtraction. Samples beyond full scale are cut at
                // the lane's limit, and the extra 0.8 keeps silence visible as a thin line.
                w.drawVerticalLine (x, y - juce::jlimit (-1.0f, 1.0f, high) * lane * waveScale,
                                    y - juce::jlimit (-1.0f, 1.0f, low) * lane * waveScale + 0.8f);
            }
        }
        cachedView = view;
    }
    g.drawImageAt (waveform, juce::roundToInt (area.getX()), juce::roundToInt (area.getY()));
}

void AudioPanel::paint (juce::Graphics& g)
{
    ui::panel (g, area, false);
    ui::label (g, hasMedia() ? region->media->name : juce::String ("Audio clip"), titleBox, 21.0f, ui::ink, true,
               juce::Justification::centredLeft);

    if (hasMedia())
    {
        const auto& r = *region;
        {
            // The clip holds lines and labels of points outside the view inside the area; it ends
            // with this block, since the captions below lie outside it.
            juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (area.getSmallestIntegerContainer());
            drawWaveform (g);

            const auto top = area.getY(), bottom = area.getBottom();
            const auto inX = xOf (r.first), outX = xOf (r.end);
            g.setColour (ui::well.withAlpha (0.65f));
            // The limits keep the two dimmed rectangles from turning inside out when IN or OUT is
            // scrolled out of view.
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (area.getX(), top, juce::jmax (area.getX(), inX), bottom));
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (juce::jmin (outX, area.getRight()), top, area.getRight(), bottom));

            if (! selection.isEmpty())
            {
                g.setColour (ui::amber.withAlpha (0.16f));
                g.fillRect (juce::Rectangle<float>::leftTopRightBottom (xOf (selection.getStart()), top, xOf (selection.getEnd()), bottom));
            }
            else if (cursor > 0)
            {
                g.setColour (ui::muted);
                g.drawVerticalLine ((int) xOf (cursor), top + 22.0f, bottom);
            }

            g.setColour (ui::amber);
            g.drawVerticalLine ((int) inX, top, bottom);
            // With the whole clip shown, OUT falls on the area's right edge, which the clip region
            // excludes; one pixel left keeps the line visible.
            g.drawVerticalLine ((int) outX - 1, top, bottom);
            ui::label (g, "IN", { inX + 4.0f, top, 40.0f, 20.0f }, 11.0f, ui::amber, true, juce::Justification::centredLeft);
            ui::label (g, "OUT", { outX - 49.0f, top, 44.0f, 20.0f }, 11.0f, ui::amber, true, juce::Justification::centredRight);

            // A reversed region plays its fade-out first.
            g.setColour (fadeColour);
            // Fades are lengths in samples. The left ramp rises from IN and the right one falls to
            // OUT, so reversing swaps which length each side shows.
            const auto startFade = r.reverse ? r.fadeOut : r.fadeIn;
            const auto endFade = r.reverse ? r.fadeIn : r.fadeOut;
            if (startFade != 0)
                g.drawLine (inX, bottom, xOf (r.first + startFade), top + 20.0f, 1.5f);
            if (endFade != 0)
                g.drawLine (xOf (r.end - endFade), top + 20.0f, outX, bottom, 1.5f);

            // The cursor where the timer last put it, which is where its next move erases it.
            if (shownColumn >= 0)
                g.drawVerticalLine (shownColumn, top, bottom);

            const auto times = timeLabels (view, r.media->sampleRate);
            for (size_t i = 0; i < times.size(); ++i)
            {
                const auto x = area.getX() + 0.25f * (float) i * area.getWidth();
                ui::label (g, times[i], { x + 4.0f, bottom - 21.0f, 72.0f, 18.0f }, 11.0f,
                           ui::muted, false, juce::Justification::centredLeft);
            }
        }
        for (auto& s : values)
            ui::label (g, s.getName(), { (float) s.getX() + 1.0f, captionY, 130.0f, 24.0f }, 13.0f, ui::muted, true,
                       juce::Justification::centredLeft);
    }
    else
        ui::label (g, "Drop an audio file here or choose Load clip.", area, 18.0f, ui::muted, false,
                   juce::Justification::centred);

    const auto hint = status.isNotEmpty() ? status
                    : hasMedia()          ? juce::String ("Drag IN / OUT to trim. Drag across the waveform to select a range.")
                                          : juce::String ("WAV   /   AIFF   /   FLAC   /   Ogg");
    ui::label (g, hint, hintBox, 14.0f, ui::muted, false, juce::Justification::centredLeft);
}

std::array<juce::String, 4> AudioPanel::timeLabels (juce::Range<int> view, double rate)
{
    std::array<double, 4> seconds {};
    for (size_t i = 0; i < seconds.size(); ++i)
        seconds[i] = ((double) view.getStart() + 0.25 * (double) i * (double) view.getLength()) / juce::jmax (1.0, rate);

    // Two decimals, or as many more as it takes (up to microseconds) for no two neighbours to read
    // the same at a deep zoom.
    std::array<juce::String, 4> labels;
    // A view of 480 samples at 48 kHz puts labels 0.0025 s apart: two decimals repeat 0.00, three
    // tell all four apart. Six decimals are returned even if labels still match, which guarantees
    // the loop ends.
    for (int decimals = 2;; ++decimals)
    {
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i] = juce::String (seconds[i], decimals) + " s";
        bool distinct = true;
        // Comparing neighbours is enough because the times never decrease.
        for (size_t i = 1; i < labels.size(); ++i)
            distinct = distinct && labels[i] != labels[i - 1];
        if (distinct || decimals == 6)
            return labels;
    }
}

} // namespace kelvo
