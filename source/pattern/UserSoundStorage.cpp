/*
 * Stores a sequence's user sounds as children of its tree and reads them back. Saving groups the
 * tracks by sound, so shared audio is written once with a list of its tracks. Loading checks each
 * child's texts, decodes the audio within a running size limit, and puts one shared object on all
 * the tracks listed; a child that fails yields a silent sound and a notice instead of an error for
 * the caller.
 */
#include "TrackSounds.h"

#include "pattern/Base64.h"
#include "pattern/Sequence.h"

#include <map>

namespace kelvo
{
namespace
{
    const juce::Identifier userSoundType ("UserSound");

    /** The Base64 length of the most a state holds. */
    constexpr int maxBase64Chars = (int) ((UserSound::maxStateBytes + 2) / 3 * 4);

    juce::String joined (const std::vector<int>& values)
    {
        juce::StringArray parts;
        for (const auto v : values)
            parts.add (juce::String (v));
        return parts.joinIntoString (" ");
    }

    /** Whole numbers separated by single spaces, nothing else; false for any other text. */
    bool readNumbers (const juce::String& text, std::vector<int>& out, const char* separators = " ")
    {
        // Two spaces in a row or one at the end produce an empty part and fail. An empty text has
        // no parts and succeeds with an empty list.
        out.clear();
        for (const auto& part : juce::StringArray::fromTokens (text, separators, {}))
        {
            // Nine digits at most keep the value within an int: 999999999 fits, while ten digits
            // might not.
            if (part.isEmpty() || part.length() > 9 || ! part.containsOnly ("0123456789"))
                return false;
            out.push_back (part.getIntValue());
        }
        return true;
    }
}

void saveUserSounds (juce::ValueTree& tree, const Sequence& sequence, int tracks)
{
    std::map<juce::String, std::vector<int>> users; // by hash (a stand-in by its name)
    std::vector<const UserSound*> order;
    for (int t = 0; t < std::clamp (tracks, 0, limits::tracks); ++t)
    {
        const auto* sound = sequence.userSounds[(size_t) t].get();
        if (sound == nullptr)
            continue;
        const auto key = sound->isSilent() ? "silent:" + sound->sound.name : sound->hash;
        auto& list = users[key];
        // An empty list means the sound is met for the first time. `order` thus keeps the children
        // in order of their first track, where the map would sort them by key.
        if (list.empty())
            order.push_back (sound);
        list.push_back (t);
    }

    for (size_t i = 0; i < order.size(); ++i)
    {
        const auto& sound = *order[i];
        juce::ValueTree child (userSoundType);
        child.setProperty ("name", sound.sound.name, nullptr);
        // The key must be built just as in the loop above; a different one would make the map add
        // an empty list, and the sound would lose its tracks.
        child.setProperty ("tracks", joined (users[sound.isSilent() ? "silent:" + sound.sound.name : sound.hash]), nullptr);
        if (! sound.isSilent())
        {
            std::vector<int> lengths, ranges;
            for (const auto& variant : sound.sound.samples)
                lengths.push_back ((int) variant.size());
            // Start and end are written as flat pairs: ranges 1..64 and 64..128 give "1 64 64
            // 128".
            for (const auto& r : sound.ranges)
            {
                ranges.push_back (r.getStart());
                ranges.push_back (r.getEnd());
            }
            child.setProperty ("rate", juce::String (sound.sampleRate, 3), nullptr);
            child.setProperty ("lengths", joined (lengths), nullptr);
            child.setProperty ("velocities", joined (ranges), nullptr);
            child.setProperty ("hash", sound.hash, nullptr);
            child.setProperty ("flac", juce::Base64::toBase64 (sound.flac.getData(), sound.flac.getSize()), nullptr);
        }
        tree.appendChild (child, nullptr);
    }
}

void loadUserSounds (const juce::ValueTree& tree, Sequence& sequence, int tracks, juce::StringArray& notices)
{
    // Compressed bytes accepted so far. Sounds that fail are not added, so they take no room from
    // later ones.
    juce::int64 stored = 0;

    for (const auto& child : tree)
    {
        if (! child.hasType (userSoundType))
            continue;

        const auto name = child.getProperty ("name").toString().substring (0, 200);
        std::vector<int> on;
        if (! readNumbers (child.getProperty ("tracks").toString(), on))
            on.clear();

        std::vector<int> lengths, velocities;
        std::vector<juce::Range<int>> ranges;
        juce::MemoryBlock flac;
        juce::String error;
        std::shared_ptr<const UserSound> sound;

        const auto text = child.getProperty ("flac").toString();
        const auto rateText = child.getProperty ("rate").toString();
        // The checks run from left to right, so the text length is tested before the Base64 is
        // decoded. Each length needs a start and an end: two lengths require four velocity
        // numbers.
        if (readNumbers (child.getProperty ("lengths").toString(), lengths)
            && readNumbers (child.getProperty ("velocities").toString(), velocities)
            && velocities.size() == 2 * lengths.size() && text.length() <= maxBase64Chars
            && rateText.containsOnly ("0123456789.") && decodeBase64 (text, flac))
        {
            for (size_t i = 0; i + 1 < velocities.size(); i += 2)
                ranges.emplace_back (velocities[i], velocities[i + 1]);

            // Tested before decoding, so a sound over the limit costs no decoding work.
            if (stored + (juce::int64) flac.getSize() > UserSound::maxStateBytes)
                error = "The sound \"" + name + "\" would pass the 128 MiB of sounds a preset holds, so its track is silent.";
            else
                sound = UserSound::decode (name, std::move (flac), rateText.getDoubleValue(), lengths, ranges,
                                           child.getProperty ("hash").toString(), error);
        }
        else
        {
            error = "The sound \"" + name + "\" is damaged, so its track is silent.";
        }

        // Reached from all three failures: damaged texts, too many bytes, or a decode that
        // returned null. The same message is listed once.
        if (sound == nullptr)
        {
            notices.addIfNotAlreadyThere (error);
            sound = UserSound::silent (name, error);
        }
        else
        {
            // The size comes from the finished sound because the local block was moved into
            // decode.
            stored += (juce::int64) sound->flac.getSize();
        }

        // The numbers come from the stored text, so each is checked against the track count. A
        // track with an audio region keeps it, which is why regions must be loaded earlier. If two
        // children name the same track, the later one wins.
        for (const auto t : on)
            if (t >= 0 && t < std::min (tracks, limits::tracks) && sequence.regions[(size_t) t] == nullptr)
                sequence.userSounds[(size_t) t] = sound;
    }
}

} // namespace kelvo
