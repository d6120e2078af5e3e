/*
 * Checks how audio tracks sound clips, both from the timeline and when triggered by pads or
 * preview. A test puts a region of constant-level media into the sequence, drives the processor
 * through a Rig, and inspects the output collected over successive render calls. Because the media
 * never touches zero, the first and last non-zero samples show exactly when a clip started and
 * stopped, and a single sample is enough to check its gain.
 */
#include "PlaybackRig.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    // About 0.708. The expected levels apply it twice, a factor of about 0.501, so a left sample
    // of 0.5 comes out near 0.251.
    const float minus3dB = std::pow (10.0f, -3.0f / 20.0f);

    // The channels get different levels so that a swap or a mix between them shows up.
    std::shared_ptr<const ClipMedia> constantMedia (int samples, double rate = 48000.0)
    {
        auto media = std::make_shared<ClipMedia>();
        media->name = "test";
        media->sampleRate = rate;
        media->samples.setSize (2, samples);
        juce::FloatVectorOperations::fill (media->samples.getWritePointer (0), 0.5f, samples);
        juce::FloatVectorOperations::fill (media->samples.getWritePointer (1), 0.25f, samples);
        return media;
    }

    std::shared_ptr<const AudioRegion> region (std::shared_ptr<const ClipMedia> media, int at, bool loop = false,
                                               bool reverse = false, int first = 0, int end = -1)
    {
        auto r = std::make_shared<AudioRegion>();
        r->media = media;
        r->first = first;
        // A negative end selects the whole media. Without media it stays -1, and the null check
        // keeps the sample count from being read.
        r->end = end < 0 && media != nullptr ? media->samples.getNumSamples() : end;
        r->at = at;
        r->loop = loop;
        r->reverse = reverse;
        return r;
    }

    /** First and one-past-last sample of sound in `left`. */
    std::pair<int, int> extent (const std::vector<float>& left)
    {
        // Silence yields { -1, -1 }. Gaps inside the sound are not noticed, since only its outer
        // edges are kept.
        int first = -1, last = -1;
        for (int i = 0; i < (int) left.size(); ++i)
            if (left[(size_t) i] != 0.0f)
            {
                if (first < 0)
                    first = i;
                last = i + 1;
            }
        return { first, last };
    }
}

TEST (AudioTracks, RegionsPlayOnTheTimelineAtTheirStep)
{
    // A step lasts 6000 samples, so step 1 starts at 6000. Twelve semitones double the speed:
    // 12000 samples last 6000 and end at 12000. Media at 24000 Hz lasts 24000 and ends at 30000.
    struct Case { const char* name; int samples; double rate; float tune; bool loop; std::pair<int, int> expected; };
    const std::vector<Case> cases {
        { "at its step, for its length", 12000, 48000.0, 0.0f, false, { 6000, 18000 } },
        { "an octave up: half as long", 12000, 48000.0, 12.0f, false, { 6000, 12000 } },
        { "media at half the rate: twice as long", 12000, 24000.0, 0.0f, false, { 6000, 30000 } },
        { "looping to the pattern end", 3000, 48000.0, 0.0f, true, { 6000, 96000 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.processor->setParam ("tune1", c.tune);
        const auto media = constantMedia (c.samples, c.rate);
        rig.edit ([&] (Sequence& s)
        {
            s.regions[0] = region (media, 1, c.loop);
            s.writeStep (0, 0).on = true; // an audio track plays no steps
        });
        rig.processor->startTransport();
        rig.render (16 * 6000, 1000);

        EXPECT_EQ (extent (rig.left), c.expected);
        EXPECT_EQ (rig.processor->activeVoiceSlots(), 0);
        // Sample 7000 lies inside the sound in all four cases, the shortest of which ends at
        // 12000.
        EXPECT_NEAR (rig.left[7000], 0.5f * minus3dB * minus3dB, 1e-3);
        EXPECT_NEAR (rig.right[7000], 0.25f * minus3dB * minus3dB, 1e-3);
    }
}

TEST (AudioTracks, PadsTriggerTheClipAndTheCursorFollowsIt)
{
    for (const bool reverse : { false, true })
    {
        SCOPED_TRACE (reverse);
        Rig rig;
        const auto media = constantMedia (48000);
        rig.edit ([&] (Sequence& s) { s.regions[0] = region (media, 0, false, reverse, 1000, 41000); });
        rig.render (512, 512);
        EXPECT_EQ (extent (rig.left).first, -1); // stopped transport: the timeline is silent

        rig.processor->playPad (0, 127);
        rig.render (512, 512);
        // Output accumulates across renders, so the pad's clip begins right after the 512 silent
        // samples.
        EXPECT_EQ (extent (rig.left).first, 512);
        EXPECT_NEAR (rig.left[600], 0.5f * minus3dB * minus3dB, 1e-4);
        EXPECT_EQ (rig.processor->cursorTrack.load(), 0);
        // Forward, the cursor goes from 1000 to 1512. Reversed, it starts at the region's last
        // sample, 40999, and reaches 40487.
        EXPECT_DOUBLE_EQ (rig.processor->cursorPosition.load(), reverse ? 41000.0 - 1.0 - 512.0 : 1000.0 + 512.0);

        rig.processor->stopClips = true;
        rig.render (512, 512);
        // The stop takes effect at the start of the next block, leaving nothing audible from
        // sample 1024 on.
        EXPECT_EQ (extent (rig.left).second, 1024);
        EXPECT_EQ (rig.processor->cursorTrack.load(), -1);
        EXPECT_EQ (rig.processor->cursorPosition.load(), -1.0);
    }
}

TEST (AudioTracks, ATriggeredClipEndsWithItsRegionAndVelocitySetsItsGain)
{
    Rig rig;
    const auto media = constantMedia (2000);
    rig.edit ([&] (Sequence& s) { s.regions[0] = region (media, 0); });
    // Shifts the first trigger to sample 1, so the extent checked below starts there and not at 0.
    rig.render (1);
    rig.processor->preview (0, 60, 127);
    rig.render (1000, 1000);
    rig.processor->playPad (0, 64);
    rig.render (3000, 1000);

    EXPECT_NEAR (rig.left[100], 0.5f * minus3dB * minus3dB, 1e-4);
    // The pad replaces the preview instead of adding to it: 64/127 of 0.251 is about 0.126, while
    // both together would give about 0.377.
    EXPECT_NEAR (rig.left[1100], 0.5f * 64.0f / 127.0f * minus3dB * minus3dB, 1e-4);
    // The second trigger comes at 1 + 1000 = 1001 and plays the region's 2000 samples, ending at
    // 3001.
    EXPECT_EQ (extent (rig.left), (std::pair<int, int> { 1, 3001 }));
}

TEST (AudioTracks, PanNarrowsAStereoClipByCrossFeed)
{
    Rig rig;
    rig.processor->setParam ("pan1", 100.0f);
    const auto media = constantMedia (48000);
    rig.edit ([&] (Sequence& s) { s.regions[0] = region (media, 0); });
    rig.processor->startTransport();
    rig.render (512, 512);

    // Fully right: the left channel folds in, then the left gain closes.
    EXPECT_NEAR (rig.left[100], 0.0f, 1e-6);
    // Half the channel sum is 0.375; the remaining factors multiply to about 0.709, giving roughly
    // 0.266.
    EXPECT_NEAR (rig.right[100], 0.5f * (0.5f + 0.25f) * std::sqrt (2.0f) * minus3dB * minus3dB, 1e-4);
}

TEST (AudioTracks, AnAudioTrackWithoutMediaPlaysNothing)
{
    Rig rig;
    rig.edit ([] (Sequence& s)
    {
        // A region without media still makes this an audio track, so neither the step nor the pad
        // may start a voice.
        s.regions[0] = region (nullptr, 0);
        s.writeStep (0, 0).on = true;
    });
    rig.processor->startTransport();
    rig.processor->playPad (0, 100);
    rig.render (2000, 500);
    EXPECT_EQ (extent (rig.left).first, -1);
    EXPECT_EQ (rig.processor->activeVoiceSlots(), 0);
}
