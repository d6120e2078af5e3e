/*
 * Shows one clip region as a waveform with markers and turns buttons, sliders and dropped files
 * into callbacks to the owner. Edits go through edit(), which passes on a function instead of
 * touching the region; update() is where a new region arrives and the controls are set from it.
 * The waveform is drawn into an image that is reused until the view, width or media changes, while
 * markers and cursor are painted over it. refreshCursor() compares the processor's positions with
 * the last ones shown and asks for a repaint when they differ.
 */
#include "AudioPanel.h"

#include "core/Processor.h"
#include "editor/Look.h"

#include <cmath>

namespace kelvo
{
namespace
{
    // Indexed by ButtonIndex, as is buttonBounds, so a new button needs its entry at the same
    // place in both tables and its index in addOrder.
    const char* const buttonTexts[] { "+ Audio track", "Load clip", "Audition", "Reverse", "Loop clip",
                                      "Trim to selection", "Normalize", "Reset edits", "-", "+", "Fit",
                                      "Edit range" };
    // The order the buttons are added in (and so their focus order).
    const int addOrder[] { 0, 1, 2, 3, 4, 5, 6, 11, 7, 8, 9, 10 };

    const char* const valueNames[] { "Start step", "Source in (s)", "Source out (s)", "Fade in (ms)",
                                     "Fade out (ms)", "Clip gain (dB)" };

    // Bounds of the buttons by index; zoom and fit are placed from the right edge in resized.
    const juce::Rectangle<int> buttonBounds[] { { 6, 7, 111, 30 }, { 121, 7, 92, 30 }, { 217, 7, 89, 30 },
                                                { 158, 390, 86, 30 }, { 352, 390, 97, 30 }, { 8, 390, 145, 30 },
                                                { 249, 390, 98, 30 }, { 455, 390, 112, 30 }, {}, {}, {},
                                                { 573, 390, 107, 30 } };
}

AudioPanel::AudioPanel (Processor& p)
    : processor (&p)
{
    for (auto index : addOrder)
    {
        auto& b = buttons[(size_t) index];
        b.setButtonText (buttonTexts[index]);
        b.setName (buttonTexts[index]);
        addAndMakeVisible (b);
    }

    buttons[addTrack].onClick = [this] { if (onChoose != nullptr) onChoose (true); };
    buttons[loadClip].onClick = [this] { if (onChoose != nullptr) onChoose (false); };
    buttons[audition].onClick = [this]
    {
        // The button is a toggle: if this track already owns the clip cursor, the press requests a
        // stop, otherwise it starts a preview at note 60 and full velocity.
        if (processor->cursorTrack.load() == track)
            processor->stopClips = true;
        else
            processor->preview (track, 60, 127);
    };
    buttons[reverseButton].onClick = [this] { edit ([] (AudioRegion& r) { r.reverse = ! r.reverse; }); };
    buttons[loopButton].onClick = [this] { edit ([] (AudioRegion& r) { r.loop = ! r.loop; }); };
    buttons[trim].onClick = [this]
    {
        if (selection.isEmpty())
            return;
        // The lambda holds its own copy of the range, so clearing the selection afterwards cannot
        // change what the edit applies.
        const auto range = selection;
        edit ([range] (AudioRegion& r) { r.first = range.getStart(); r.end = range.getEnd(); });
        selection = {};
        updateButtons();
        repaint();
    };
    buttons[normalize].onClick = [this]
    {
        if (! hasMedia())
            return;
        // The peak is the largest magnitude over all channels between IN and OUT, so material
        // trimmed away does not affect the gain.
        float peak = 0.0f;
        const auto& media = *region->media;
        for (int c = 0; c < media.numChannels(); ++c)
        {
            const auto [low, high] = media.extrema (c, region->first, region->end);
            peak = juce::jmax (peak, std::abs (low), std::abs (high));
        }
        // Near-silent clips are skipped, as the division would give a huge gain. A peak of 0.5
        // gives about 1.78, which brings the peak to 0.891, or -1 dB; the cap of 64 is about 36.1
        // dB, the top of the gain slider.
        if (peak > 0.00001f)
            edit ([peak] (AudioRegion& r) { r.gain = juce::jmin (0.8912509f / peak, 64.0f); });
    };
    buttons[reset].onClick = [this]
    {
        // The start step is left alone, so the clip keeps its place in the pattern.
        edit ([] (AudioRegion& r)
        {
            r.first = 0;
            r.end = r.media != nullptr ? r.media->numSamples() : 0;
            r.fadeIn = r.fadeOut = 0;
            r.gain = 1.0f;
            r.reverse = r.loop = false;
        });
        selection = {};
        view = { 0, sampleCount() };
        repaint();
    };
    // The factor scales the visible length, so 2.0 shows more of the clip and 0.5 shows less.
    buttons[zoomOut].onClick = [this] { zoom (2.0); };
    buttons[zoomIn].onClick = [this] { zoom (0.5); };
    buttons[fit].onClick = [this] { view = { 0, sampleCount() }; repaint(); };

    for (size_t i = 0; i < values.size(); ++i)
    {
        auto& s = values[i];
        s.setName (valueNames[i]);
        s.setTooltip (valueNames[i]);
        s.setSliderStyle (juce::Slider::IncDecButtons);
        s.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 76, 27);
        s.onValueChange = [this, i] { valueChanged ((int) i); };
        addAndMakeVisible (s);
    }
    updateButtons();
}

AudioPanel::~AudioPanel() = default;

// Compares the displayed text exactly and returns null when no button matches, so changing a
// caption also changes what callers must ask for.
juce::TextButton* AudioPanel::button (const juce::String& text) noexcept
{
    for (auto& b : buttons)
        if (b.getButtonText() == text)
            return &b;
    return nullptr;
}

void AudioPanel::update (std::shared_ptr<const AudioRegion> newRegion, int t, bool canAddTrack)
{
    const auto oldMedia = region != nullptr ? region->media : nullptr;
    const auto newMedia = newRegion != nullptr ? newRegion->media : nullptr;
    // Media is compared by pointer. An edit that keeps the same media on the same track therefore
    // preserves the zoom and selection, while another clip or track resets them.
    const bool changed = oldMedia != newMedia || t != track;
    region = std::move (newRegion);
    track = t;

    buttons[addTrack].setEnabled (canAddTrack);
    // With a region present, a clip can be loaded even when no further track may be added.
    buttons[loadClip].setEnabled (canAddTrack || region != nullptr);

    if (changed)
    {
        selection = {};
        cursor = 0;
        status.clear();
        // Dropping the image is needed because the cache check looks at width and view but not at
        // the media: two clips of equal length would otherwise share one picture.
        waveform = {};
        view = { 0, sampleCount() };
        repaint();
    }

    if (hasMedia())
    {
        const auto& r = *region;
        const auto rate = r.media->sampleRate;
        // At least one sample long, so that the slider range is not empty; the fade limit below
        // has a floor of 0.1 ms for the same reason.
        const auto seconds = juce::jmax (r.media->numSamples() / rate, 1.0 / rate);
        const auto fadeLimit = juce::jmax ((r.end - r.first) * 1000.0 / rate, 0.1);
        // Rows follow the order of valueNames and of the cases in valueChanged(). The start step
        // is stored from 0 but shown from 1; at 48000 Hz a first sample of 24000 shows as 0.5 s,
        // and a gain of 1.0 shows as 0 dB. Zero gain has no logarithm, so it shows as -60.
        const struct { double low, high, interval, value; int decimals; } settings[] {
            { 1.0, 1024.0, 1.0, r.at + 1.0, 0 },
            { 0.0, seconds, 1.0 / rate, r.first / rate, 4 },
            { 0.0, seconds, 1.0 / rate, r.end / rate, 4 },
            { 0.0, fadeLimit, 0.1, r.fadeIn * 1000.0 / rate, 1 },
            { 0.0, fadeLimit, 0.1, r.fadeOut * 1000.0 / rate, 1 },
            { -60.0, 36.1, 0.1, r.gain > 0.0f ? juce::jmax (20.0 * std::log10 ((double) r.gain), -60.0) : -60.0, 1 },
        };
        for (size_t i = 0; i < values.size(); ++i)
        {
            // The range goes first because the slider clamps a new value to the range it has. The
            // value is then set silently, or showing a region would count as an edit and call back
            // into the owner.
            values[i].setRange (settings[i].low, settings[i].high, settings[i].interval);
            values[i].setNumDecimalPlacesToDisplay (settings[i].decimals);
            values[i].setValue (settings[i].value, juce::dontSendNotification);
        }
        buttons[reverseButton].setToggleState (r.reverse, juce::dontSendNotification);
        buttons[loopButton].setToggleState (r.loop, juce::dontSendNotification);
    }
    updateButtons();
    repaint();
}

void AudioPanel::updateButtons()
{
    const bool media = hasMedia();
    for (auto index : { audition, reverseButton, loopButton, normalize, reset, zoomOut, zoomIn, fit, editRange })
        buttons[(size_t) index].setEnabled (media);
    buttons[trim].setEnabled (media && ! selection.isEmpty());
    for (auto& s : values)
        s.setVisible (media);
}

// The single way out for changes. Both callbacks are optional, and beforeEdit runs first so that
// the owner can still capture the old state. The panel's own region stays as it was until update()
// is called.
void AudioPanel::edit (const std::function<void (AudioRegion&)>& fn)
{
    if (! hasMedia())
        return;
    if (beforeEdit != nullptr)
        beforeEdit();
    if (onEdit != nullptr)
        onEdit (fn);
}

void AudioPanel::valueChanged (int index)
{
    if (! hasMedia())
        return;
    const auto v = values[(size_t) index].getValue();
    // Read before the edit so that the lambdas capture plain numbers and do not depend on this
    // panel's region when they run.
    const auto rate = region->media->sampleRate;
    switch (index)
    {
        case 0: edit ([v] (AudioRegion& r) { r.at = juce::roundToInt (v) - 1; }); break;
        // IN stays at least one sample before OUT: with an end of 1000, a typed 0.5 s at 48000 Hz
        // would be 24000 but becomes 999. The next case keeps OUT after IN in the same way.
        case 1: edit ([v, rate] (AudioRegion& r) { r.first = juce::jmin (r.end - 1, juce::roundToInt (rate * v)); }); break;
        case 2: edit ([v, rate] (AudioRegion& r) { r.end = juce::jmax (r.first + 1, juce::roundToInt (rate * v)); }); break;
        case 3: edit ([v, rate] (AudioRegion& r) { r.fadeIn = juce::roundToInt (rate * v * 0.001); }); break;
        case 4: edit ([v, rate] (AudioRegion& r) { r.fadeOut = juce::roundToInt (rate * v * 0.001); }); break;
        // Converts decibels to a linear factor: 0 gives 1.0, -6 about 0.5.
        default: edit ([v] (AudioRegion& r) { r.gain = v > -100.0 ? (float) std::pow (10.0, v * 0.05) : 0.0f; }); break;
    }
}

void AudioPanel::zoom (double factor)
{
    if (! hasMedia())
        return;
    const int total = sampleCount();
    auto length = juce::roundToInt (view.getLength() * factor);
    // Stops zooming in at 32 samples. A shorter clip is raised to 32 here too and cut back to its
    // own length by the next statement, so it stays fully visible.
    if (length < juce::jmin (total, 32))
        length = 32;
    length = juce::jmin (length, total);
    // Zooms around the selection if there is one, else around the middle of the view. For 1000
    // samples in full view, a factor of 0.5 gives length 500, centre 500 and the view 250 to 750;
    // the clamp shifts the window back inside the clip near its ends.
    const auto centre = selection.isEmpty() ? (view.getStart() + view.getEnd()) / 2
                                            : (selection.getStart() + selection.getEnd()) / 2;
    const auto start = juce::jlimit (0, total - length, centre - length / 2);
    view = { start, start + length };
    repaint();
}

void AudioPanel::refreshCursor()
{
    double position = processor->playhead.load();
    bool isClip = false;
    if (track < 0)
        buttons[audition].setToggleState (false, juce::dontSendNotification);
    else
    {
        isClip = processor->cursorTrack.load() == track;
        buttons[audition].setToggleState (isClip, juce::dontSendNotification);
        if (isClip)
            position = processor->cursorPosition.load();
    }
    // The source of the position is compared as well, since the playhead and the clip cursor use
    // different scales and the same number would land elsewhere.
    if (position != shownCursor || isClip != shownCursorIsClip)
    {
        shownCursor = position;
        shownCursorIsClip = isClip;
        repaint (area.getSmallestIntegerContainer());
    }
}

// Maps a source sample to a horizontal pixel: with the view 0 to 1000 and an area at 8 that is 805
// wide, sample 500 lands at 410.5. Samples outside the view give positions outside the area, so
// callers clip or clamp.
float AudioPanel::xOf (double sample) const noexcept
{
    return area.getX() + area.getWidth() * (float) ((sample - view.getStart()) / juce::jmax (1, view.getLength()));
}

void AudioPanel::drawWaveform (juce::Graphics& g)
{
    const auto width = juce::roundToInt (area.getWidth());
    if (waveform.isNull() || waveform.getWidth() != width || cachedView != view)
    {
        const auto height = juce::jmax (1, juce::roundToInt (area.getHeight()));
        waveform = juce::Image (juce::Image::ARGB, juce::jmax (1, width), height, true);
        juce::Graphics w (waveform);
        const auto& media = *region->media;
        const int channels = media.numChannels();
        // Channels share the height left after 30 pixels of margin. At height 279 two channels get
        // 124.5 each, with centre lines at 84.25 and 208.75.
        const auto lane = (area.getHeight() - 30.0f) / (float) channels;
        for (int c = 0; c < channels; ++c)
        {
            const auto y = 22.0f + ((float) c + 0.5f) * lane;
            w.setColour (ui::edge);
            w.drawHorizontalLine ((int) y, 0.0f, (float) width);
            w.setColour (c == 0 ? ui::amber : juce::Colour (0xFF84ADC7));
            for (int x = 0; x < width; ++x)
            {
                // Each column covers a slice of the view: with 8000 samples over 800 pixels,
                // column 10 spans 100 to 110. The product is formed in double because length times
                // x could overflow an int.
                const auto s0 = juce::jlimit (view.getStart(), view.getEnd(), view.getStart() + (int) ((double) view.getLength() * x / width));
                const auto s1 = juce::jlimit (view.getStart(), view.getEnd(), view.getStart() + (int) ((double) view.getLength() * (x + 1) / width));
                // When zoomed in past one sample per pixel both ends can coincide, so the slice is
                // widened to one sample.
                const auto [low, high] = media.extrema (c, s0, juce::jmax (s1, s0 + 1));
                // Drawn from highest to lowest value; the extra 0.8 keeps a silent stretch visible
                // as a thin line.
                w.drawVerticalLine (x, y - juce::jlimit (-1.0f, 1.0f, high) * lane * 0.44f,
                                    y - juce::jlimit (-1.0f, 1.0f, low) * lane * 0.44f + 0.8f);
            }
        }
        cachedView = view;
    }
    g.drawImageAt (waveform, juce::roundToInt (area.getX()), juce::roundToInt (area.getY()));
}

void AudioPanel::paint (juce::Graphics& g)
{
    ui::panel (g, area, false);
    ui::label (g, hasMedia() ? region->media->name : juce::String ("Audio clip"), { 8.0f, 49.0f, 644.0f, 36.0f },
               21.0f, ui::ink, true, juce::Justification::centredLeft);

    if (hasMedia())
    {
        const auto& r = *region;
        {
            // Markers and fades may lie outside the view, so drawing is clipped to the waveform;
            // the scope ends before the slider labels, which sit below it.
            juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (area.getSmallestIntegerContainer());
            drawWaveform (g);

            g.setColour (ui::well.withAlpha (0.65f));
            const auto inX = xOf (r.first), outX = xOf (r.end);
            // Shades what lies before IN and after OUT. The clamps give an empty rectangle when a
            // marker is scrolled out of view on that side.
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (area.getX(), area.getY(), juce::jmax (area.getX(), inX), area.getBottom()));
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (juce::jmin (outX, area.getRight()), area.getY(), area.getRight(), area.getBottom()));

            if (! selection.isEmpty())
            {
                g.setColour (ui::amber.withAlpha (0.16f));
                g.fillRect (juce::Rectangle<float>::leftTopRightBottom (xOf (selection.getStart()), area.getY(), xOf (selection.getEnd()), area.getBottom()));
            }
            else if (cursor > 0)
            {
                g.setColour (ui::muted);
                g.drawVerticalLine ((int) xOf (cursor), area.getY() + 22.0f, area.getBottom());
            }

            g.setColour (ui::amber);
            g.drawVerticalLine ((int) inX, area.getY(), area.getBottom());
            g.drawVerticalLine ((int) outX - 1, area.getY(), area.getBottom());
            ui::label (g, "IN", { inX + 4.0f, area.getY(), 40.0f, 20.0f }, 11.0f, ui::amber, true, juce::Justification::centredLeft);
            ui::label (g, "OUT", { outX - 49.0f, area.getY(), 44.0f, 20.0f }, 11.0f, ui::amber, true, juce::Justification::centredRight);

            const juce::Colour fadeColour (0xFFECC284);
            g.setColour (fadeColour);
            // Fades follow playback order, so in a reversed clip the fade-in is drawn at the OUT
            // end of the source.
            const auto startFade = r.reverse ? r.fadeOut : r.fadeIn;
            const auto endFade = r.reverse ? r.fadeIn : r.fadeOut;
            if (startFade != 0)
                g.drawLine (inX, area.getBottom(), xOf (r.first + startFade), area.getY() + 20.0f, 1.5f);
            if (endFade != 0)
                g.drawLine (xOf (r.end - endFade), area.getY() + 20.0f, outX, area.getBottom(), 1.5f);

            // Position in source samples, with -1 meaning that no cursor is drawn.
            double p = -1.0;
            const auto rate = r.media->sampleRate;
            if (processor->cursorTrack.load() == track)
                p = processor->cursorPosition.load();
            else if (const auto playhead = processor->playhead.load(); playhead >= (float) r.at && track >= 0)
            {
                const auto* tune = processor->parameters.getRawParameterValue (params::trackId (params::tune, track + 1));
                const auto semitones = tune != nullptr ? tune->load() : 0.0f;
                // Turns steps since the clip's start into source samples. A step lasts 15 / tempo
                // seconds, so at 120 it is 0.125 s, or 6000 samples at 48000 Hz; a tuning of +12
                // doubles the distance covered.
                p = (playhead - r.at) * 15.0 / juce::jmax (processor->tempo.load(), 1.0f) * rate
                    * std::pow (2.0, semitones / 12.0);
                // A looping clip wraps to its trimmed length; one that does not loop loses its
                // cursor once it has run past the end.
                if (r.loop && r.length() > 0)
                    p = std::fmod (p, (double) r.length());
                if (p < r.length())
                    p = r.reverse ? r.end - 1 - p : r.first + p;
                else
                    p = -1.0;
            }
            if (p >= 0.0)
                g.drawVerticalLine ((int) xOf (p), area.getY(), area.getBottom());

            for (auto fraction : { 0.0f, 0.25f, 0.5f, 0.75f })
            {
                const auto x = area.getX() + fraction * area.getWidth();
                const auto seconds = (view.getStart() + fraction * view.getLength()) / rate;
                ui::label (g, juce::String (seconds, 2) + " s", { x + 4.0f, area.getBottom() - 21.0f, 72.0f, 18.0f },
                           11.0f, ui::muted, false, juce::Justification::centredLeft);
            }
        }
        for (auto& s : values)
            ui::label (g, s.getName(), { (float) s.getX() + 1.0f, 437.0f, 130.0f, 24.0f }, 13.0f, ui::muted, true,
                       juce::Justification::centredLeft);
    }
    else
        ui::label (g, "Drop an audio file here or choose Load clip.", area, 18.0f, ui::muted, false,
                   juce::Justification::centred);

    // A status text takes precedence over the hints until it is cleared, which update() does when
    // the media or track changes.
    const auto hint = status.isNotEmpty() ? status
                    : hasMedia()          ? juce::String ("Drag IN / OUT to trim. Drag across the waveform to select a range.")
                                          : juce::String ("WAV   /   AIFF   /   FLAC   /   Ogg");
    ui::label (g, hint, { 10.0f, 515.0f, 803.0f, 36.0f }, 14.0f, ui::muted, false, juce::Justification::centredLeft);
}

void AudioPanel::resized()
{
    const int w = getWidth();
    area.setWidth (w < 21 ? 1.0f : (float) (w - 19));
    // Buttons with empty bounds are the zoom and fit ones, placed below from the right edge so
    // that they follow the width.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (! buttonBounds[i].isEmpty())
            buttons[i].setBounds (buttonBounds[i]);
    buttons[zoomOut].setBounds (w - 139, 7, 30, 30);
    buttons[zoomIn].setBounds (w - 105, 7, 30, 30);
    buttons[fit].setBounds (w - 70, 7, 59, 30);
    // Six equal columns with a gap of 9 pixels: at width 824 a column is 135, so the second slider
    // starts at 144 and is 126 wide.
    const int c = (w - 14) / 6;
    for (size_t i = 0; i < values.size(); ++i)
        values[i].setBounds (c * (int) i + 9, 466, c - 9, 28);
}

bool AudioPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Accepts one file of whatever type; judging its format is left to the onFile receiver.
    return files.size() == 1;
}

void AudioPanel::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.size() == 1 && onFile != nullptr)
        onFile (juce::File (files[0]));
}

} // namespace kelvo
