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
    `drumKeys` is set. `bpm` is clamped to 10..600; anything below 10, or not a number, is 10. */
juce::MidiFile makeMidiClip (const Sequence& sequence,
                             const Bank& bank,
                             const std::array<bool, limits::tracks>& include,
                             double bpm,
                             MidiScope scope,
                             int selectedTrack,
                             bool drumKeys);

/** Writes `clip` as a type 1 MIDI file into the "Kelvo Lab MIDI" folder of the temporary
    directory, named after a hash of its bytes, and returns it; an identical file already there is
    returned untouched. Returns an empty juce::File when anything fails. */
juce::File cacheMidiClip (const juce::MidiFile& clip);

} // namespace kelvo
