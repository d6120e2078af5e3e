/*
 * Finds the sound a track plays, where a user sound takes precedence over the bank's, and adds up
 * the stored size of a sequence's user sounds.
 */
#include "TrackSounds.h"

#include <algorithm>
#include <set>

namespace kelvo
{
// The pointer refers into the sequence's user sound or into the bank and owns nothing, so it must
// not outlive either.
const Sound* trackSound (const Sequence& sequence, const Bank& bank, int track) noexcept
{
    if (track < 0 || track >= limits::tracks)
        return nullptr;
    if (const auto& user = sequence.userSounds[(size_t) track])
        return &user->sound;
    const auto lane = sequence.lanes[(size_t) track];
    return juce::isPositiveAndBelow (lane, (int) bank.sounds.size()) ? &bank.sounds[(size_t) lane] : nullptr;
}

juce::int64 userSoundBytes (const Sequence& sequence, int tracks, const UserSound* adding)
{
    std::set<juce::String> seen;
    juce::int64 bytes = 0;
    const auto count = [&] (const UserSound& sound)
    {
        // insert reports false for a hash already seen, so a sound on three tracks adds its size
        // once.
        if (seen.insert (sound.hash).second)
            bytes += (juce::int64) sound.flac.getSize();
    };

    for (int t = 0; t < std::clamp (tracks, 0, limits::tracks); ++t)
        if (const auto& user = sequence.userSounds[(size_t) t]; user != nullptr && ! user->isSilent())
            count (*user);
    if (adding != nullptr)
        count (*adding);
    return bytes;
}

} // namespace kelvo
