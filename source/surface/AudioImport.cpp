/*
 * Puts an audio file on a track, either a new one at the end or the selected one. chooseAudio()
 * remembers the destination while the file dialog is open and passes the file on only if that
 * destination still holds; importAudio() then opens the media, builds a region and places it in
 * one edit, lengthening the pattern where the clip needs it. The media is opened before anything
 * is remembered or edited, so a file that fails leaves the sequence as it was.
 */
#include "Surface.h"

#include <cmath>

namespace kelvo
{
// Audio tracks from the user's files: decoding happens here on the message thread, before the
// edit; the audio thread only receives the finished region.
namespace
{
    const char* const fullMessage = "The pattern already has 256 tracks.";
    const char* const staleMessage = "The destination track changed. Select it again.";

    // The pattern length, in steps, that a clip of `media` placed at step `at` needs at `tempo`
    // beats per minute (a sixteenth lasts 15 / tempo seconds).
    int stepsNeeded (const ClipMedia& media, int at, double tempo)
    {
        // 96000 samples at 48000 Hz last 2 seconds; at 120 beats per minute that is 2 * 120 / 15 =
        // 16 steps. A clip placed at step 4 then needs 20. Part of a step counts as a whole one.
        const auto steps = std::ceil ((double) media.numSamples() / media.sampleRate * tempo / 15.0);
        // The value is tested and clamped while still a double, because converting an infinite or
        // oversized one to int is undefined.
        const auto d = std::isfinite (steps) ? (int) juce::jlimit (0.0, (double) limits::steps, steps) : 0;
        return juce::jlimit (1, limits::steps, d + at);
    }
}

void Surface::importAudio (const juce::File& file, bool asNewTrack)
{
    // With no track to replace, the clip goes on a new one.
    if (selectedTrack >= sequence.tracks)
        asNewTrack = true;

    // Checked before the file is opened, so a full pattern costs no decoding.
    if (asNewTrack && sequence.tracks >= limits::tracks)
    {
        audioPanel.setStatus (fullMessage);
        return;
    }

    juce::String error;
    const auto media = ClipMedia::open (file, error);
    if (media == nullptr)
    {
        view = View::audio;
        sync();
        audioPanel.setStatus (error);
        return;
    }

    const int t = asNewTrack ? sequence.tracks : selectedTrack;
    if (asNewTrack)
    {
        remember (t, t + 1);
        writeStrip (t, readStrip (t, true));
    }
    else
    {
        remember (0, 0);
    }

    auto region = std::make_shared<AudioRegion>();
    region->media = media;
    region->end = media->numSamples();
    // A replacement keeps the position of the clip it replaces.
    if (! asNewTrack && sequence.regions[(size_t) t] != nullptr)
        region->at = sequence.regions[(size_t) t]->at;

    // A synced host's tempo wins over the bpm parameter; 124 serves when there is no such
    // parameter.
    const auto* bpm = processor.parameters.getRawParameterValue ("bpm");
    const double tempo = processor.hostSynced.load() ? (double) processor.tempo.load()
                                                     : (bpm != nullptr ? (double) bpm->load() : 124.0);
    const int needed = stepsNeeded (*media, region->at, tempo);

    // The edit captures the region as a pointer to const: it is complete by now and is shared from
    // here on.
    edit ([t, asNewTrack, needed, placed = std::shared_ptr<const AudioRegion> (std::move (region))] (Sequence& s)
    {
        if (asNewTrack)
        {
            clearSlot (s, t);
            s.lanes[(size_t) t] = 0;
            s.tracks = juce::jmax (s.tracks, t + 1);
        }
        s.regions[(size_t) t] = placed;
        s.userSounds[(size_t) t] = nullptr;
        // The pattern grows for a long clip but does not shrink for a short one.
        if (s.length() < needed)
            s.setLength (needed);
    }, true);

    view = View::audio;
    selectedTrack = t;
    audioPanel.setStatus ({});
    sync();
    grid.showTrack (t);
}

void Surface::chooseAudio (bool asNewTrack)
{
    const int t = selectedTrack;
    // Holding the shared pointer keeps the old region alive while the dialog is open, so a later
    // region cannot take its address and pass for it in the comparison below. The clamp keeps the
    // index valid when no track is selected.
    const auto destination = processor.snapshot().regions[(size_t) juce::jlimit (0, limits::tracks - 1, t)];
    const bool newTrack = asNewTrack || ! isAudioTrack (t);

    chooser = std::make_unique<juce::FileChooser> ("Choose an audio clip", juce::File(),
                                                   "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3", true);
    launchChooser (*chooser, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                   [safe = juce::Component::SafePointer<Surface> (this), t, destination, newTrack] (const juce::File& file)
    {
        auto* surface = safe.getComponent();
        if (surface == nullptr || ! file.existsAsFile())
            return;

        if (! newTrack)
        {
            const auto now = surface->processor.snapshot();
            // A changed selection, a removed track or a different region each mean the file would
            // land somewhere the user did not pick.
            if (surface->selectedTrack != t || t >= now.tracks || now.regions[(size_t) t] != destination)
            {
                surface->audioPanel.setStatus (staleMessage);
                return;
            }
        }
        surface->importAudio (file, newTrack);
    });
}

} // namespace kelvo
