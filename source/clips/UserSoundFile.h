#pragma once

#include "bank/UserSound.h"

namespace kelvo
{
/** Reads an audio file (WAV, AIFF, FLAC or Ogg, with the audio clips' decoders and limits) into a
    user sound named after the file; null with a one-sentence message in `error` on failure. */
std::shared_ptr<const UserSound> openUserSound (const juce::File& file, juce::String& error);

} // namespace kelvo
