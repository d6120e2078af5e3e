#pragma once

// The catalogues' JSON text, its checks and writing it to disk.

#include "GrooveBuilder.h"

#include <set>
#include <vector>

namespace grooves
{
/** The entries as a JSON array, one key per line, lanes as hexadecimal text. */
juce::String toJson (const std::vector<Entry>& entries);

/** Writes only when the content changed, so an unchanged catalogue is not embedded again. */
bool writeIfChanged (const juce::File& file, const juce::String& text);

/** Checks the rules the plug-in relies on; returns the first fault, or an empty text. Names are
    added to `names`, which may already hold names the entries must not reuse. */
juce::String check (const std::vector<Entry>& entries, std::set<juce::String>& names);

} // namespace grooves
