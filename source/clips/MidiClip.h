#pragma once

#include <JuceHeaders.h>

#include "bank/Bank.h"
#include "clips/AudioClip.h"
#include "pattern/Pattern.h"

#include <array>

namespace kelvo
{
/** Which part of the pattern a dragged MIDI clip covers. */
enum class MidiScope
{
    selectionOrLoop = 0, // the selection when it is not empty, else the playback loop; every track
    editingBlock = 1,    // the 16 steps of the block being edited (fewer in a short last block)
    fullPattern = 2,     // steps 0 .. length - 1
    selectedTrack = 3    // as selectionOrLoop, but only the selected track
};

/** One note of one track before it is written, in ticks from the clip start. */
struct Strike
{
    int on = 0;
    int off = 0;
    int note = 0;
    int velocity = 0;
};

namespace midiClip
{
    constexpr int ticksPerQuarter = 960;
    constexpr int ticksPerStep = ticksPerQuarter / 4; // a step is a sixteenth note
    constexpr int tracksPerGroup = 15;                // one MIDI port per group of 15 tracks
}

/** The General MIDI drum keys of the 15 tracks of a group, used by the drum-keys mapping. */
inline constexpr std::array<int, midiClip::tracksPerGroup> padNotes { 36, 38, 42, 37, 45, 46, 39, 49,
                                                                      51, 56, 50, 54, 75, 82, 81 };

/** Renders one pass of the sound tracks of `sequence` as the player would play it (swing, micro
    shift, ratchets and probability draws included) into a MIDI file at 960 ticks per quarter.
    File track 0 holds the tempo and a 4/4 signature; then one file track per sound track below
    `tracks` that is set in `include` (and, for MidiScope::selectedTrack, is `selectedTrack`).
    Notes are pitched on one channel per track, or General MIDI drum keys on channel 10 when
    `drumKeys` is set. `bpm` is clamped to 10..600; anything below 10, or not a number, is 10.

    With `oneTrack` the file has a single track instead, for hosts that lay a file's tracks out
    one after another when it is dropped on one of their tracks: the tempo, the signature, one
    text event per exported track naming its sound and its channel (pitched) or key (drum keys),
    and every note of those tracks in time order on its own channel and key. Where two tracks
    share a channel and key (tracks 15 apart), a note ends where the next one of that channel and
    key begins, as within one track. */
juce::MidiFile makeMidiClip (const Sequence& sequence,
                             const Bank& bank,
                             const std::array<bool, limits::tracks>& include,
                             double bpm,
                             MidiScope scope,
                             int selectedTrack,
                             bool drumKeys,
                             bool oneTrack = false);

/** The file name, without extension, offered for a clip of a pattern: its title, or when it has
    none the name of the program it came from, made safe for common file systems (no path
    separators, reserved characters, control characters, leading dots or trailing dots and
    spaces, at most 200 bytes of UTF-8). "Kelvo Lab" only when neither gives a usable name. */
juce::String midiClipName (const juce::String& title, const juce::String& programName);

/** Writes `clip` as a type 1 MIDI file named `name` plus ".mid" (`name` made safe as by
    midiClipName; "Kelvo Lab" when empty) into a folder named after a hash of its bytes inside
    the "Kelvo Lab MIDI" folder of the temporary directory, and returns it; an identical file
    already there is returned untouched. Returns an empty juce::File when anything fails. */
juce::File cacheMidiClip (const juce::MidiFile& clip, const juce::String& name = {});

} // namespace kelvo
