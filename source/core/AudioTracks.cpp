/*
 * Mixes audio clips into one pair of sums per track, from up to two play positions: one derived
 * afresh from the timeline for each sample, one stored in clipPosition and advanced as it plays.
 * listAudioTracks() has to run first, because it fills the compact arrays of track, rate and gain
 * that renderAudioTracks() walks. A negative clipPosition means that no triggered clip is playing.
 */
#include "Processor.h"

#include <cmath>
#include <cstring>

namespace kelvo
{
/** Lists the audio tracks that can sound in this block, with their rate and gain. */
void Processor::listAudioTracks (bool midiEmpty) noexcept
{
    clipTrackCount = 0;
    const auto tracks = juce::jlimit (0, limits::tracks, live.tracks);

    for (int t = 0; t < tracks; ++t)
    {
        const auto* region = live.regions[(size_t) t].get();
        if (region == nullptr || region->media == nullptr)
            continue;

        // Incoming MIDI keeps an idle track listed, since a note in this block may still trigger
        // its clip.
        if (! block.playing && clipPosition[(size_t) t] < 0.0 && midiEmpty)
            continue;

        const auto volume = param (t, params::volume);
        clipTracks[(size_t) clipTrackCount] = t;
        // File frames to advance per output sample: a 44100 Hz file at 48000 Hz tuned up 12
        // semitones gives 0.91875 * 2 = 1.8375.
        clipRate[(size_t) clipTrackCount] = region->media->sampleRate / sampleRate
                                          * std::pow (2.0, (double) param (t, params::tune) / 12.0);
        clipLevel[(size_t) clipTrackCount] = volume <= -100.0f ? 0.0f : std::pow (10.0f, volume / 20.0f);
        ++clipTrackCount;
    }
}

/** Audio tracks over samples [from, to) of the sub-block at `start`: the clip placed on the
    timeline while the sequence plays, plus a clip triggered by a pad, MIDI or a preview. */
void Processor::renderAudioTracks (int start, int from, int to) noexcept
{
    const auto samplesPerStep = block.samplesPerStep;
    const bool timeline = block.playing && block.start >= 0.0;

    for (int c = 0; c < clipTrackCount; ++c)
    {
        const auto t = clipTracks[(size_t) c];
        // Dereferenced without a check because listAudioTracks() lists only tracks that have a
        // region with media.
        const auto& region = *live.regions[(size_t) t];
        const auto rate = clipRate[(size_t) c];
        const auto gain = clipLevel[(size_t) c];
        const auto regionLength = (double) (region.end - region.first);
        auto& triggered = clipPosition[(size_t) t];

        if (! timeline && triggered < 0.0)
            continue;

        markSounding (t);
        const auto offset = (size_t) t * subBlockLength;
        auto* left = clipSumsLeft.data() + offset;
        auto* right = clipSumsRight.data() + offset;
        // Only the call that finds the flag unset clears the track's slice, and it clears all of
        // it, so later calls for other sample ranges add to the sums instead of wiping them.
        if (! clipSounding[(size_t) t])
        {
            clipSounding[(size_t) t] = true;
            std::memset (left, 0, sizeof (float) * (size_t) subBlockLength);
            std::memset (right, 0, sizeof (float) * (size_t) subBlockLength);
        }

        for (int i = from; i < to; ++i)
        {
            float sumL = 0.0f, sumR = 0.0f, l = 0.0f, r = 0.0f;

            if (timeline)
            {
                // block.start counts steps from loopStart. With a 16-step loop from 0, a start of
                // 15.5 and 6000 samples per step, sample 6000 is at 16.5 and wraps to step 0.5.
                const auto q = block.loopStart + std::fmod (block.start + (start + i) / samplesPerStep, (double) block.loopLength);
                auto at = (q - region.at) * samplesPerStep * rate;
                const auto nearest = std::round (at);
                if (std::abs (at - nearest) < 1e-6)
                    at = nearest; // the accumulated play position must not move a clip edge by a sample
                // Only positions past the end wrap; before the clip's place `at` is negative and
                // stays so, which keeps a looping clip from starting early.
                if (region.loop && regionLength > 0.0 && at >= regionLength)
                    at = std::fmod (at, regionLength);
                if (region.read (at, l, r))
                {
                    sumL += l;
                    sumR += r;
                }
            }

            if (triggered >= 0.0)
            {
                // A triggered clip plays once, without the region's loop, and ends at the first
                // failed read. Its own clipGain applies here only, while the track gain below
                // covers both sources.
                if (region.read (triggered, l, r))
                {
                    sumL += l * clipGain[(size_t) t];
                    sumR += r * clipGain[(size_t) t];
                    triggered += rate;
                }
                else
                {
                    triggered = -1.0;
                }
            }

            left[i] += sumL * gain;
            right[i] += sumR * gain;
        }
    }
}

} // namespace kelvo
