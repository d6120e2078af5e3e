/*
 * Edits the audio region of one track without changing its own copy, which is const. Buttons and
 * value boxes turn each change into a function on a region, and edit passes it to the owner's
 * callbacks. In the other direction, update takes in a region and sets the controls without
 * notifying, so a refresh does not become another edit. Selection, view and the region's bounds
 * all count samples of the source media.
 */
#include "AudioPanel.h"

#include "editor/ui/Accessibility.h"
#include "core/Processor.h"

#include <cmath>

namespace kelvo
{
namespace
{
    // The position in this list is the button's index, shared with addOrder and buttonBounds, so a
    // new or moved entry has to be matched in both.
    const char* const buttonTexts[] { "+ Audio track", "Load clip", "Audition", "Reverse", "Loop clip",
                                      "Trim to selection", "Normalize", "Reset edits", "-", "+", "Fit",
                                      "Edit range" };
    // The order the buttons are added in (and so their focus order).
    const int addOrder[] { 0, 1, 2, 3, 4, 5, 6, 11, 7, 8, 9, 10 };

    // The same order is assumed by the settings table in update and by the switch in valueChanged.
    const char* const valueNames[] { "Start step", "Source in (s)", "Source out (s)", "Fade in (ms)",
                                     "Fade out (ms)", "Clip gain (dB)" };

    // Bounds of the buttons by index; zoom and fit are placed from the right edge in resized.
    const juce::Rectangle<int> buttonBounds[] { { 6, 7, 111, 30 }, { 121, 7, 92, 30 }, { 217, 7, 89, 30 },
                                                { 158, 390, 86, 30 }, { 352, 390, 97, 30 }, { 8, 390, 145, 30 },
                                                { 249, 390, 98, 30 }, { 455, 390, 112, 30 }, {}, {}, {},
                                                { 573, 390, 107, 30 } };
    constexpr int valuesY = 466, valueHeight = 28;
    // 10 to the power of -1/20, the peak level that normalise aims for.
    constexpr float minusOneDbfs = 0.8912509f;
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
    // Works as a toggle: if the processor's cursor is already on this track, the click asks the
    // clips to stop; otherwise it starts a preview.
    buttons[audition].onClick = [this]
    {
        if (processor->cursorTrack.load() == track)
            processor->stopClips = true;
        else
            processor->preview (track, 60, 127);
    };
    buttons[reverseButton].onClick = [this] { edit ([] (AudioRegion& r) { r.reverse = ! r.reverse; }); };
    buttons[loopButton].onClick = [this] { edit ([] (AudioRegion& r) { r.loop = ! r.loop; }); };
    buttons[trim].onClick = [this] { trimToSelection(); };
    buttons[normalize].onClick = [this] { normalise(); };
    buttons[reset].onClick = [this] { resetEdits(); };
    buttons[zoomOut].onClick = [this] { zoom (2.0); };
    buttons[zoomIn].onClick = [this] { zoom (0.5); };
    buttons[fit].onClick = [this] { showRange (0, sampleCount()); };
    buttons[editRange].onClick = [this] { showMenu(); };

    for (size_t i = 0; i < values.size(); ++i)
    {
        auto& s = values[i];
        s.setName (valueNames[i]);
        s.setTooltip (valueNames[i]);
        s.setSliderStyle (juce::Slider::IncDecButtons);
        s.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 76, 27);
        s.onValueChange = [this, i] { valueChanged ((int) i); };
        addAndMakeVisible (s);
        makeTabStop (s);
    }
    makeTabStop (buttons[zoomOut], "Zoom out");
    makeTabStop (buttons[zoomIn], "Zoom in");
    updateButtons();
}

AudioPanel::~AudioPanel() = default;

// Finds a button by its exact visible text, so the zoom buttons answer to "-" and "+"; gives null
// when none matches. Changing a caption changes what callers must pass.
juce::TextButton* AudioPanel::button (const juce::String& text) noexcept
{
    for (auto& b : buttons)
        if (b.getButtonText() == text)
            return &b;
    return nullptr;
}

juce::Slider* AudioPanel::valueSlider (const juce::String& caption) noexcept
{
    for (auto& s : values)
        if (s.getName() == caption)
            return &s;
    return nullptr;
}

void AudioPanel::update (std::shared_ptr<const AudioRegion> newRegion, int t, bool canAddTrack)
{
    // The old media has to be read before region is replaced. Only different media or another
    // track counts as a change, so an edit to the same clip keeps the selection, zoom and status
    // message.
    const auto oldMedia = region != nullptr ? region->media : nullptr;
    const auto newMedia = newRegion != nullptr ? newRegion->media : nullptr;
    const bool changed = oldMedia != newMedia || t != track;
    region = std::move (newRegion);
    track = t;

    buttons[addTrack].setEnabled (canAddTrack);
    buttons[loadClip].setEnabled (canAddTrack || region != nullptr);

    if (changed)
    {
        selection = {};
        cursor = 0;
        status.clear();
        waveform = {};
        // Needs the new region in place, because the view is set to the full length of its media.
        view = { 0, sampleCount() };
    }

    if (hasMedia())
    {
        const auto& r = *region;
        const auto rate = r.media->sampleRate;
        // At least one sample long, so the slider range is not empty even for media without
        // samples. 88200 samples at 44100 Hz give 2 s.
        const auto seconds = juce::jmax (r.media->numSamples() / rate, 1.0 / rate);
        // A fade can be as long as the trimmed clip: 22050 samples at 44100 Hz allow 500 ms. The
        // minimum is one slider step.
        const auto fadeLimit = juce::jmax ((r.end - r.first) * 1000.0 / rate, 0.1);
        // Zero gain has no logarithm, so it is shown as the slider's lowest value, -60 dB, as is
        // anything quieter. A gain of 0.5 shows as about -6 dB.
        const auto gainDb = r.gain > 0.0f ? juce::jmax (20.0 * std::log10 ((double) r.gain), -60.0) : -60.0;
        // One row per value box. Steps are stored from 0 but shown from 1. The gain limit of 36.1
        // dB roughly matches the factor of 64 at which normalise stops, which is 36.12 dB.
        const struct { double low, high, interval, value; int decimals; } settings[] {
            { 1.0, 1024.0, 1.0, r.at + 1.0, 0 },
            { 0.0, seconds, 1.0 / rate, r.first / rate, 4 },
            { 0.0, seconds, 1.0 / rate, r.end / rate, 4 },
            { 0.0, fadeLimit, 0.1, r.fadeIn * 1000.0 / rate, 1 },
            { 0.0, fadeLimit, 0.1, r.fadeOut * 1000.0 / rate, 1 },
            { -60.0, 36.1, 0.1, gainDb, 1 },
        };
        for (size_t i = 0; i < values.size(); ++i)
        {
            values[i].setRange (settings[i].low, settings[i].high, settings[i].interval);
            values[i].setNumDecimalPlacesToDisplay (settings[i].decimals);
            // The range is set first because a slider clamps its value to the current range.
            // Without dontSendNotification, onValueChange would send every refresh back as an
            // edit.
            values[i].setValue (settings[i].value, juce::dontSendNotification);
        }
        buttons[reverseButton].setToggleState (r.reverse, juce::dontSendNotification);
        buttons[loopButton].setToggleState (r.loop, juce::dontSendNotification);
    }
    updateButtons();
    repaint();
}

// Must run after the region or the selection changes, since trimming needs both media and a
// selection. The add and load buttons are left to update, which is told whether a track can be
// added.
void AudioPanel::updateButtons()
{
    const bool media = hasMedia();
    for (auto index : { audition, reverseButton, loopButton, normalize, reset, zoomOut, zoomIn, fit, editRange })
        buttons[(size_t) index].setEnabled (media);
    buttons[trim].setEnabled (media && ! selection.isEmpty());
    for (auto& s : values)
        s.setVisible (media);
}

void AudioPanel::setStatus (const juce::String& message)
{
    status = message;
    repaint();
}

// The single route for changes to the region. beforeEdit runs first, while the region is still as
// it was, then onEdit receives the function to apply. The functions passed in hold their values by
// copy, so they do not depend on panel members that may change meanwhile.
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
    const auto rate = region->media->sampleRate;
    switch (index)
    {
        // Reverses the conversions made in update: step 1 is stored as 0.
        case 0: edit ([v] (AudioRegion& r) { r.at = juce::roundToInt (v) - 1; }); break;
        // Keeps at least one sample in the clip: with the end at 1000, a later source in stops at
        // 999. The next case guards the other side in the same way.
        case 1: edit ([v, rate] (AudioRegion& r) { r.first = juce::jmin (r.end - 1, juce::roundToInt (rate * v)); }); break;
        case 2: edit ([v, rate] (AudioRegion& r) { r.end = juce::jmax (r.first + 1, juce::roundToInt (rate * v)); }); break;
        // Milliseconds to samples: 10 ms at 48000 Hz become 480.
        case 3: edit ([v, rate] (AudioRegion& r) { r.fadeIn = juce::roundToInt (rate * v * 0.001); }); break;
        case 4: edit ([v, rate] (AudioRegion& r) { r.fadeOut = juce::roundToInt (rate * v * 0.001); }); break;
        default: edit ([v] (AudioRegion& r) { r.gain = v > -100.0 ? (float) std::pow (10.0, v * 0.05) : 0.0f; }); break;
    }
}

void AudioPanel::trimToSelection()
{
    if (! hasMedia() || selection.isEmpty())
        return;
    const auto range = selection;
    edit ([range] (AudioRegion& r) { r.first = range.getStart(); r.end = range.getEnd(); });
    // Cleared by hand, because update keeps the selection as long as the media is the same.
    selection = {};
    updateButtons();
    repaint();
}

// Measures the source between the region's bounds, without its current gain, so pressing the
// button twice gives the same result. One peak is taken over all channels, which keeps their
// balance.
void AudioPanel::normalise()
{
    if (! hasMedia())
        return;
    const auto& media = *region->media;
    float peak = 0.0f;
    for (int c = 0; c < media.numChannels(); ++c)
    {
        const auto [low, high] = media.extrema (c, region->first, region->end);
        // The lowest sample counts as well, since a waveform may reach further below zero than
        // above it.
        peak = juce::jmax (peak, std::abs (low), std::abs (high));
    }
    // Near silence is left alone rather than divided by almost nothing. A peak of 0.5 gives a gain
    // of about 1.78; a peak of 0.01 would need 89 and is held at 64.
    if (peak > 0.00001f)
        edit ([peak] (AudioRegion& r) { r.gain = juce::jmin (minusOneDbfs / peak, 64.0f); });
}

void AudioPanel::resetEdits()
{
    if (! hasMedia())
        return;
    // The start step is not touched, so the clip stays where it was placed.
    edit ([] (AudioRegion& r)
    {
        r.first = 0;
        r.end = r.media != nullptr ? r.media->numSamples() : 0;
        r.fadeIn = r.fadeOut = 0;
        r.gain = 1.0f;
        r.reverse = r.loop = false;
    });
    selection = {};
    showRange (0, sampleCount());
}

void AudioPanel::resized()
{
    const int w = getWidth();
    // The width stays at least 1 however narrow the panel gets.
    area.setWidth (w < 21 ? 1.0f : (float) (w - 19));
    for (size_t i = 0; i < buttons.size(); ++i)
        if (! buttonBounds[i].isEmpty())
            buttons[i].setBounds (buttonBounds[i]);
    buttons[zoomOut].setBounds (w - 139, 7, 30, 30);
    buttons[zoomIn].setBounds (w - 105, 7, 30, 30);
    buttons[fit].setBounds (w - 70, 7, 59, 30);
    // Six equal columns with a gap of 9 before each box: a width of 1280 gives columns of 211 and
    // boxes of 202.
    const int c = (w - 14) / 6;
    for (size_t i = 0; i < values.size(); ++i)
        values[i].setBounds (c * (int) i + 9, valuesY, c - 9, valueHeight);
}

bool AudioPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Only the number of files is checked, not their type; a single file of any kind is handed to
    // onFile on dropping.
    return files.size() == 1;
}

void AudioPanel::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.size() == 1 && onFile != nullptr)
        onFile (juce::File (files[0]));
}

} // namespace kelvo
