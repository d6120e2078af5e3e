#pragma once

#include <JuceHeaders.h>

namespace kelvo
{
/** How "Drag MIDI" maps and lays out its clip: the user's choice, kept in a small settings file so
    that every instance and every later session starts with it. Whether the clip is one MIDI track
    is remembered per mapping: a drum map is one instrument, so drum keys start as one track,
    while the pitched mapping starts with one file track per groovebox track. */
struct ExportSettings
{
    bool drumKeys = false;
    bool oneTrackPitched = false;
    bool oneTrackDrumKeys = true;

    /** Whether the clip of the current mapping is one MIDI track, and setting that. */
    bool oneTrack() const noexcept { return drumKeys ? oneTrackDrumKeys : oneTrackPitched; }
    void setOneTrack (bool one) noexcept { (drumKeys ? oneTrackDrumKeys : oneTrackPitched) = one; }

    bool operator== (const ExportSettings& o) const noexcept
    {
        return drumKeys == o.drumKeys && oneTrackPitched == o.oneTrackPitched && oneTrackDrumKeys == o.oneTrackDrumKeys;
    }

    /** "MIDI export.xml" in the user's Kelvo Lab settings folder (beside the groove favourites). */
    static juce::File defaultFile();

    /** The settings in `file`; a missing, unreadable or foreign file, and any missing value, give
        the defaults. */
    static ExportSettings read (const juce::File& file);

    /** Writes the settings through a temporary file (so the file is always whole), making its
        folder if needed; false when it could not. */
    bool write (const juce::File& file) const;
};

} // namespace kelvo
