#include "UserSoundFile.h"

#include "clips/AudioClip.h"

namespace kelvo
{
std::shared_ptr<const UserSound> openUserSound (const juce::File& file, juce::String& error)
{
    // The encoded file may not be far beyond what its decoded audio may hold.
    if (! file.existsAsFile() || file.getSize() > 2 * UserSound::maxDecodedBytes + 65536)
    {
        error = file.existsAsFile() ? "The sound file is larger than a sound may be (30 seconds, 32 MiB decoded)."
                                    : "Could not read the sound file.";
        return nullptr;
    }

    const auto media = ClipMedia::open (file, error);
    if (media == nullptr)
        return nullptr;
    return UserSound::fromAudio (file.getFileNameWithoutExtension(), media->samples, media->sampleRate, error);
}

} // namespace kelvo
