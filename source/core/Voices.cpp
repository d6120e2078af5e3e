/*
 * Turns hits into sound: a hit either rewinds an audio track's clip or starts a sample voice, and
 * the render pass then mixes the voices into per-track sums. Both halves share the voice array,
 * where slots below voiceCount may be busy or free and later ones are free. A voice keeps its
 * track index, so rendering can drop it once that track is gone. A track must be marked as
 * sounding, which clears its sum, before its voices are rendered into it.
 */
#include "Processor.h"

#include "bank/UserSound.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace kelvo
{
void Processor::hit (int track, int note, int velocity, int gate, bool noteTracked, bool pad) noexcept
{
    if (track < 0 || track >= limits::tracks)
        return;

    const auto tracks = live.tracks;
    // A pad may point past the live tracks as long as it is below limits::pads; other hits need an
    // existing track.
    if (track >= tracks && ! (pad && track < limits::pads))
        return;

    velocity = juce::jlimit (0, 127, velocity);

    if (track < tracks && live.regions[(size_t) track] != nullptr)
    {
        // An audio track: a hit (re)starts its clip; a region without media plays nothing.
        if (live.regions[(size_t) track]->media != nullptr)
        {
            clipPosition[(size_t) track] = 0.0;
            clipGain[(size_t) track] = (float) velocity / 127.0f;
            cursorTrack = track;
        }
        return;
    }

    const auto* user = track < tracks ? live.userSounds[(size_t) track].get() : nullptr;
    const auto lane = track < tracks ? live.lanes[(size_t) track] : PadRecording::defaultPadSounds[(size_t) track];
    if (user == nullptr && (lane < 0 || lane >= (int) bank->sounds.size()))
        return;

    const auto& sound = user != nullptr ? user->sound : bank->sounds[(size_t) lane];
    const auto variants = (int) sound.samples.size();
    if (variants == 0)
        return;

    int variant = 0;
    if (user != nullptr)
    {
        variant = std::min (user->layerFor (velocity), variants - 1);
    }
    else if (sound.layers)
    {
        // Spreads velocity evenly over the layers: with 4 variants, 31 gives 0, 64 gives 2 and 127
        // gives 3.
        variant = std::min (velocity * variants / 128, variants - 1);
    }
    else
    {
        variant = (int) (roundRobin[(size_t) track] % (unsigned) variants);
        ++roundRobin[(size_t) track];
    }

    // The first free slot, else the quietest voice (an earlier slot wins a tie). Slots from
    // voiceCount on are free; below it, one pass finds the first free slot or the quietest.
    int slot = voiceCount < voiceSlots ? voiceCount : -1;
    int quietestSlot = 0;
    auto quietest = std::numeric_limits<double>::infinity();
    for (int s = 0; s < voiceCount; ++s)
    {
        const auto& voice = voices[(size_t) s];
        if (voice.isFree())
        {
            slot = s;
            break;
        }
        if (const auto loudness = voice.loudness(); loudness < quietest)
        {
            quietest = loudness;
            quietestSlot = s;
        }
    }
    if (slot < 0)
        slot = quietestSlot;

    voiceCount = std::max (voiceCount, slot + 1);

    const auto tune = (double) param (track, params::tune);
    const auto decayPercent = (double) param (track, params::decay);
    const auto volume = param (track, params::volume);
    // 100 percent gives 5.012 seconds and 50 percent about 0.37; 0 percent still leaves 0.012,
    // which keeps the divisor of the decay factor above zero.
    const auto seconds = 5.0 * std::pow (decayPercent / 100.0, 3.8) + 0.012;

    auto& v = voices[(size_t) slot];
    v.sample = &sound.samples[(size_t) variant];
    v.position = 0.0;
    v.level = 1.0;
    const auto sourceRate = user != nullptr ? user->sampleRate : Bank::sampleRate;
    // Note 60 untuned keeps the recorded pitch; note 72 from a 44100 Hz sample at 48000 Hz output
    // gives 2 * 0.91875 = 1.8375 source samples per output sample.
    v.rate = std::pow (2.0, ((double) note - 60.0 + tune) / 12.0) * sourceRate / sampleRate;
    v.decay = std::exp (-1.0 / (seconds * sampleRate));
    // At volume 0, velocity 127 gives 1.0 and 64 about 0.40; -20 dB scales that by 0.1.
    v.gain = volume <= -100.0f ? 0.0f
                               : (float) (std::pow (velocity / 127.0, 1.35) * std::pow (10.0, volume / 20.0));
    v.gate = gate;
    v.track = track;
    v.note = noteTracked ? note : -1;
    v.pad = pad;
}

void Processor::markSounding (int track) noexcept
{
    if (sounding[(size_t) track])
        return;

    sounding[(size_t) track] = true;
    soundingTracks[(size_t) soundingCount++] = track;
    // Clears the whole sub-block, not just the span being rendered, so later spans can add at
    // their own offset.
    std::memset (voiceSum (track), 0, sizeof (float) * (size_t) subBlockLength);
}

/** Renders samples [from, to) of the sub-block starting at `start` from every voice and audio
    track into the per-track sums. */
void Processor::renderSources (int start, int from, int to) noexcept
{
    const auto count = to - from;
    const auto tracks = live.tracks;

    for (int s = 0; s < voiceCount; ++s)
    {
        auto& v = voices[(size_t) s];
        if (v.isFree())
            continue;

        if (v.track >= tracks && ! v.pad)
        {
            v.free(); // its track was removed
            continue;
        }

        markSounding (v.track);
        v.render (voiceSum (v.track) + from, count, releaseMultiplier);
    }

    renderAudioTracks (start, from, to);
}

} // namespace kelvo
