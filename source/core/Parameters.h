#pragma once

#include <JuceHeaders.h>

#include <array>
#include <utility>

namespace kelvo
{
/** The vocabulary of the host parameters. Per-track ids are the word followed by the track
    number counted from 1 ("tune1" .. "pan256"). */
namespace params
{
    constexpr int count = 3099;
    constexpr int perTrack = 12;

    /** The twelve per-track words, in the order the processor caches them. */
    inline constexpr std::array<const char*, perTrack> trackWords { "tune", "decay", "volume", "pan",
                                                                     "toDrive", "toRoom", "toEcho", "toCrush",
                                                                     "toDelay", "toReverb", "mute", "solo" };

    enum TrackParam { tune, decay, volume, pan, toDrive, toRoom, toEcho, toCrush, toDelay, toReverb, mute, solo };

    inline constexpr std::array<const char*, 6> sendIds { "toDrive", "toRoom", "toEcho", "toCrush", "toDelay", "toReverb" };
    inline constexpr std::array<const char*, 6> effectNames { "Drive", "Room", "Echo", "Crush", "Delay", "Reverb" };
    inline constexpr std::array<const char*, 6> bypassIds { "driveOn", "roomOn", "echoOn", "crushOn", "delayOn", "reverbOn" };
    inline constexpr std::array<const char*, 18> effectIds { "drive", "tone", "driveMix", "size", "tail", "roomMix",
                                                             "echoTime", "echoFeedback", "echoMix", "bits", "hold", "crushMix",
                                                             "delayMs", "delayFeedback", "delayMix", "hallSize", "hallDamp", "hallMix" };

    /** The 26 global parameters the processor caches, in this order ("punch" is cached apart). */
    inline constexpr std::array<const char*, 26> fxIds { "drive", "tone", "driveMix", "size", "tail", "roomMix", "driveOn",
                                                         "roomOn", "master", "bpm", "echoTime", "echoFeedback", "echoMix",
                                                         "bits", "hold", "crushMix", "echoOn", "crushOn", "delayMs",
                                                         "delayFeedback", "delayMix", "hallSize", "hallDamp", "hallMix",
                                                         "delayOn", "reverbOn" };

    enum Fx { drive, tone, driveMix, size, tail, roomMix, driveOn, roomOn, master, bpm, echoTime, echoFeedback, echoMix,
              bits, hold, crushMix, echoOn, crushOn, delayMs, delayFeedback, delayMix, hallSize, hallDamp, hallMix,
              delayOn, reverbOn };

    /** The pans a new pattern's tracks get ("pan" n takes entry (n - 1) mod 6). */
    inline constexpr std::array<float, 6> defaultPans { 0.0f, 0.0f, -18.0f, 18.0f, -11.0f, 27.0f };

    /** "tune" and 3 give "tune3": the id of a per-track parameter for track number n (1..256). */
    juce::String trackId (TrackParam which, int trackNumber);

    /** The word and track number (1..256) of a per-track id: "pan12" gives pan and 12. Other
        ids give a track number of 0. */
    std::pair<TrackParam, int> parseTrackId (const juce::String& id);

    /** Display text of a pan value: "C", "18% R", "11% L". */
    juce::String panText (float value, int maximumLength);

    /** A typed pan: digits, sign and point are read; an "L" makes it a left (negative) value. */
    float parsePan (const juce::String& text);
}

} // namespace kelvo
