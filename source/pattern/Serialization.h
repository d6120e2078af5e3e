#pragma once

#include <JuceHeaders.h>

#include "Sequence.h"

namespace kelvo
{
class Bank;

/** The persistent form of a sequence: a "Sequence" tree with the settings as properties, the
    written pages as Base64 step records, sounds by name, the audio tracks' clips and the user's own
    sounds. */
juce::ValueTree pack (const Sequence& sequence, const Bank& bank);

/** Reads a tree made by pack (or an older one with "Note" children) into `target`. Missing or
    out-of-range settings fall back to defaults or are clamped; a damaged step block or clip, or a
    tree that is not a "Sequence", returns false and leaves `target` exactly as it was. A damaged
    user sound does not: its track is left silent and its message added to `notices` when given. */
bool unpack (const juce::ValueTree& tree, const Bank& bank, Sequence& target, juce::StringArray* notices = nullptr);

} // namespace kelvo
