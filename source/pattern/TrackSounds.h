#pragma once

#include "bank/UserSound.h"
#include "pattern/Sequence.h"

// The sounds a sequence's tracks play, and how their user sounds are kept in a stored state.
namespace kelvo
{
/** The sound track `track` of `sequence` plays: its user sound, else its bank sound; null for
    neither (an index beyond the bank). A damaged user sound is returned as it is (no samples). */
const Sound* trackSound (const Sequence& sequence, const Bank& bank, int track) noexcept;

/** The stored bytes of the distinct user sounds of the first `tracks` tracks, counted once each
    by hash; `adding`, when given and not among them, is counted too. */
juce::int64 userSoundBytes (const Sequence& sequence, int tracks, const UserSound* adding = nullptr);

/** Appends one "UserSound" child per distinct user sound (by hash) of the first `tracks` tracks,
    naming the tracks that play it. Nothing is appended when no track has one. */
void saveUserSounds (juce::ValueTree& tree, const Sequence& sequence, int tracks);

/** Reads the "UserSound" children of `tree` into the user sounds of the first `tracks` tracks of
    `sequence`. A damaged sound becomes a silent stand-in and its one-sentence message is added
    to `notices`; nothing here makes the rest of the tree unreadable. */
void loadUserSounds (const juce::ValueTree& tree, Sequence& sequence, int tracks, juce::StringArray& notices);

} // namespace kelvo
