/*
 * Writes the audio regions of the tracks into a ValueTree and reads them back. Each distinct clip
 * is stored once, as Base64 of its encoded file, and the lanes refer to it by number. loadAudio()
 * first decodes the clips and then builds the lanes, so a lane may stand before its clip in the
 * tree. It works on a copy and replaces the caller's regions only after the whole tree has been
 * accepted.
 */
#include "AudioClip.h"

#include "pattern/Base64.h"
#include "pattern/TreeValues.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kelvo
{
namespace
{
    const juce::Identifier clipMediaType ("ClipMedia");
    const juce::Identifier audioLaneType ("AudioLane");

    /** The Base64 length of the largest accepted file. */
    constexpr size_t maxBase64Chars = 357913944;
} // namespace

void saveAudio (juce::ValueTree& tree, const Regions& regions, int tracks)
{
    // Keyed by pointer: regions that share a clip share its number, while equal clips in separate
    // objects are stored separately.
    std::map<const ClipMedia*, int> ids;
    tracks = std::clamp (tracks, 0, limits::tracks);

    for (int t = 0; t < tracks; ++t)
    {
        const auto& region = regions[(size_t) t];
        if (region == nullptr)
            continue;

        juce::ValueTree lane (audioLaneType);
        lane.setProperty ("lane", t, nullptr);

        if (const auto* media = region->media.get())
        {
            auto found = ids.find (media);
            if (found == ids.end())
            {
                // Numbers run 0, 1, 2 in order of first use. Each belongs to at least one lane, so
                // they stay below the track count, which loadAudio() requires.
                found = ids.emplace (media, (int) ids.size()).first;
                juce::ValueTree child (clipMediaType);
                child.setProperty ("id", found->second, nullptr);
                child.setProperty ("name", media->name, nullptr);
                child.setProperty ("bytes", juce::Base64::toBase64 (media->bytes.getData(), media->bytes.getSize()), nullptr);
                tree.appendChild (child, nullptr);
            }
            lane.setProperty ("media", found->second, nullptr);
        }

        lane.setProperty ("first", region->first, nullptr);
        lane.setProperty ("end", region->end, nullptr);
        lane.setProperty ("at", region->at, nullptr);
        lane.setProperty ("fadeIn", region->fadeIn, nullptr);
        lane.setProperty ("fadeOut", region->fadeOut, nullptr);
        lane.setProperty ("gain", (double) region->gain, nullptr);
        lane.setProperty ("reverse", region->reverse, nullptr);
        lane.setProperty ("loop", region->loop, nullptr);
        tree.appendChild (lane, nullptr);
    }
}

bool loadAudio (const juce::ValueTree& tree, Regions& regions, int tracks)
{
    std::map<int, std::shared_ptr<const ClipMedia>> media;

    for (const auto& child : tree)
    {
        if (! child.hasType (clipMediaType))
            continue;

        const auto id = readInt (child, "id", -1);
        // A missing id falls back to -1 and fails here, as does a repeated one.
        if (id < 0 || id >= tracks || media.count (id) != 0)
            return false;

        const auto text = child.getProperty ("bytes").toString();
        juce::MemoryBlock bytes;
        // 256 MiB make 89478486 groups of four characters, 357913944 in all; longer text is
        // refused before any decoding.
        if (text.getNumBytesAsUTF8() > maxBase64Chars || ! decodeBase64 (text, bytes))
            return false;

        juce::String error;
        auto decoded = ClipMedia::decode (child.getProperty ("name").toString(), std::move (bytes), error);
        if (decoded == nullptr)
            return false;

        media.emplace (id, std::move (decoded));
    }

    auto result = regions;

    for (const auto& child : tree)
    {
        if (! child.hasType (audioLaneType))
            continue;

        const auto lane = readInt (child, "lane", -1);
        // `result` starts as a copy of the caller's regions, so a lane already filled there is
        // refused like a duplicate in the tree.
        if (lane < 0 || lane >= tracks || result[(size_t) lane] != nullptr)
            return false;

        AudioRegion region;
        if (child.hasProperty ("media"))
        {
            const auto found = media.find (readInt (child, "media", -1));
            if (found == media.end())
                return false;
            region.media = found->second;
            region.end = region.media->numSamples();
        }

        region.first = readInt (child, "first", 0);
        region.end = readInt (child, "end", region.end); // a missing end keeps the whole clip
        region.at = readInt (child, "at", 0);
        region.fadeIn = readInt (child, "fadeIn", 0);
        region.fadeOut = readInt (child, "fadeOut", 0);
        const auto gain = (double) child.getProperty ("gain", 1.0);
        // Clamped as a double, since narrowing first could turn 1e300 into infinity, which
        // constrain() would reset to 1 instead of 64.
        region.gain = std::isfinite (gain) ? (float) std::clamp (gain, 0.0, 64.0) : 1.0f;
        region.reverse = (bool) child.getProperty ("reverse", false);
        region.loop = (bool) child.getProperty ("loop", false);
        // Without media this empties the span, and the lane still loads.
        region.constrain();

        result[(size_t) lane] = std::make_shared<const AudioRegion> (std::move (region));
    }

    regions = std::move (result);
    return true;
}

} // namespace kelvo
