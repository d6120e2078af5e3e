#pragma once

#include <JuceHeaders.h>

namespace kelvo
{
/** Decodes standard Base64 with padding, strictly: the text is a whole number of 4-character
    groups of the standard alphabet, "=" only as the final one or two characters, no whitespace
    and no stray bits. Returns false, leaving `out` unchanged, for any other text. An empty text
    decodes to no bytes. Stored data is read with this so that damage is noticed, not guessed at. */
bool decodeBase64 (const juce::String& text, juce::MemoryBlock& out);

} // namespace kelvo
