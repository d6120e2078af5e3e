/*
 * Checks how a region of a decoded clip limits its own fields and how it turns a playback position
 * into a left and a right sample. The tests build small in-memory media whose sample values give
 * away their index, wrap them in an AudioRegion and compare the results with tables of worked
 * numbers. Limiting and reading are tested apart: the reading tests set the fields directly
 * without calling constrain(), so read() has to cope with a region as it stands.
 */
#include "ClipFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
/** Stereo media whose left sample i is i / 1000 and right sample is -i / 1000. */
std::shared_ptr<const ClipMedia> stereoRamp (int length)
{
    // Opposite signs expose swapped channels, and the division by 1000 makes a value name its
    // index: 0.150 is sample 150.
    return media (makeBuffer (2, length, [] (int c, int i) { return (c == 0 ? 1.0f : -1.0f) * (float) i / 1000.0f; }));
}

AudioRegion regionOf (std::shared_ptr<const ClipMedia> clip)
{
    AudioRegion region;
    region.media = std::move (clip);
    region.end = region.media != nullptr ? region.media->numSamples() : 0;
    return region;
}
} // namespace

TEST (AudioRegion, ConstrainClampsEveryField)
{
    const auto clip = stereoRamp (1000);
    ASSERT_NE (clip, nullptr);
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    struct Fields
    {
        int first, end, at, fadeIn, fadeOut;
        float gain;
    };
    struct Case
    {
        const char* what;
        Fields in, out;
    };
    // The limits depend on one another: with 1000 samples first goes to 0..999, end to at least
    // first + 1, and the fades to the resulting length, so the region 100..200 turns a fade of 500
    // into 100. A gain that isn't finite becomes 1 rather than the nearer limit of 0 or 64.
    const Case cases[] = {
        { "in range stays", { 10, 500, 7, 20, 30, 0.5f }, { 10, 500, 7, 20, 30, 0.5f } },
        { "end 0 after first 10", { 10, 0, 0, 0, 0, 1.0f }, { 10, 11, 0, 0, 0, 1.0f } },
        { "first beyond the clip", { 5000, 6000, 0, 0, 0, 1.0f }, { 999, 1000, 0, 0, 0, 1.0f } },
        { "negative first, long end", { -3, 99999, 0, 0, 0, 1.0f }, { 0, 1000, 0, 0, 0, 1.0f } },
        { "step beyond the pattern", { 0, 1000, 1024, 0, 0, 1.0f }, { 0, 1000, 1023, 0, 0, 1.0f } },
        { "negative step", { 0, 1000, -1, 0, 0, 1.0f }, { 0, 1000, 0, 0, 0, 1.0f } },
        { "fades beyond the region", { 100, 200, 0, 500, -5, 1.0f }, { 100, 200, 0, 100, 0, 1.0f } },
        { "gain too loud", { 0, 1000, 0, 0, 0, 100.0f }, { 0, 1000, 0, 0, 0, 64.0f } },
        { "negative gain", { 0, 1000, 0, 0, 0, -2.0f }, { 0, 1000, 0, 0, 0, 0.0f } },
        { "NaN gain", { 0, 1000, 0, 0, 0, nan }, { 0, 1000, 0, 0, 0, 1.0f } },
        { "infinite gain", { 0, 1000, 0, 0, 0, inf }, { 0, 1000, 0, 0, 0, 1.0f } },
    };

    for (const auto& c : cases)
    {
        AudioRegion r;
        r.media = clip;
        r.first = c.in.first;
        r.end = c.in.end;
        r.at = c.in.at;
        r.fadeIn = c.in.fadeIn;
        r.fadeOut = c.in.fadeOut;
        r.gain = c.in.gain;
        r.constrain();
        EXPECT_EQ (r.first, c.out.first) << c.what;
        EXPECT_EQ (r.end, c.out.end) << c.what;
        EXPECT_EQ (r.at, c.out.at) << c.what;
        EXPECT_EQ (r.fadeIn, c.out.fadeIn) << c.what;
        EXPECT_EQ (r.fadeOut, c.out.fadeOut) << c.what;
        EXPECT_EQ (r.gain, c.out.gain) << c.what;
    }

    AudioRegion empty;
    empty.first = 4;
    empty.end = 9;
    empty.at = 2000;
    empty.gain = nan;
    empty.constrain();
    EXPECT_EQ (empty.first, 0);
    EXPECT_EQ (empty.end, 0);
    EXPECT_EQ (empty.at, 2000) << "without media nothing else changes";
    // NaN differs from itself, so an equality check couldn't show that the gain was left alone.
    EXPECT_TRUE (std::isnan (empty.gain));
}

TEST (AudioRegion, ReadsForwardReversedFadedAndInterpolated)
{
    const auto clip = stereoRamp (1000);
    ASSERT_NE (clip, nullptr);

    auto plain = regionOf (clip);
    plain.first = 100;
    plain.end = 400;

    auto reversed = plain;
    reversed.reverse = true;

    auto fadedIn = plain;
    fadedIn.fadeIn = 100;

    auto fadedOut = plain;
    fadedOut.fadeOut = 100;

    auto quiet = plain;
    quiet.gain = 0.5f;

    struct Case
    {
        const char* what;
        const AudioRegion& region;
        double position;
        float left;
    };
    // Positions count from the region's start, so 50 reads sample 150. The fade-out reaches 0 on
    // the last sample: with length 300 and a fade of 100, the factor at 249 is (299 - 249) / 100 =
    // 0.5, and at 199 it is still 1.
    const Case cases[] = {
        { "start", plain, 0.0, 0.100f },
        { "inside", plain, 50.0, 0.150f },
        { "between two samples", plain, 10.5, 0.1105f },
        { "last sample", plain, 299.0, 0.399f },
        { "past the last sample holds it", plain, 299.75, 0.399f },
        { "reversed start is end - 1", reversed, 0.0, 0.399f },
        { "reversed end is first", reversed, 299.0, 0.100f },
        { "fade-in starts silent", fadedIn, 0.0, 0.0f },
        { "fade-in at half", fadedIn, 50.0, 0.150f * 0.5f },
        { "fade-in done", fadedIn, 100.0, 0.200f },
        { "fade-out before it starts", fadedOut, 199.0, 0.299f },
        { "fade-out halfway", fadedOut, 249.0, 0.349f * 0.5f },
        { "fade-out ends silent", fadedOut, 299.0, 0.0f },
        { "gain", quiet, 100.0, 0.100f },
    };

    for (const auto& c : cases)
    {
        // No sample here has this value, so an output that read() leaves unwritten fails the
        // checks below.
        auto left = -9.0f, right = -9.0f;
        ASSERT_TRUE (c.region.read (c.position, left, right)) << c.what;
        EXPECT_NEAR (left, c.left, 1e-5f) << c.what;
        EXPECT_NEAR (right, -c.left, 1e-5f) << c.what;
    }
}

TEST (AudioRegion, ReadOutsideTheRegionOrWithoutMediaIsFalse)
{
    auto region = regionOf (stereoRamp (100));
    region.first = 10;
    region.end = 20;

    auto unconstrained = region;
    unconstrained.end = 5000; // never read beyond the media, even when not constrained

    const AudioRegion empty;

    struct Case
    {
        const char* what;
        const AudioRegion& region;
        double position;
    };
    // The region holds 10 samples, so position 10 is already outside. The last row starts at a
    // valid position but is refused because its end lies beyond the 100 samples of the media.
    const Case cases[] = {
        { "negative", region, -0.001 },
        { "at the length", region, 10.0 },
        { "beyond", region, 1e12 },
        { "NaN", region, std::numeric_limits<double>::quiet_NaN() },
        { "no media", empty, 0.0 },
        { "unconstrained end", unconstrained, 0.0 },
    };

    for (const auto& c : cases)
    {
        auto left = 0.0f, right = 0.0f;
        EXPECT_FALSE (c.region.read (c.position, left, right)) << c.what;
    }
}

TEST (AudioRegion, MonoMediaReadsTheSameOnBothSides)
{
    auto region = regionOf (media (makeBuffer (1, 8, [] (int, int i) { return (float) i; })));
    ASSERT_NE (region.media, nullptr);

    auto left = 0.0f, right = 0.0f;
    // A quarter of the way from sample 2 to sample 3, which hold 2 and 3, gives 2.25.
    ASSERT_TRUE (region.read (2.25, left, right));
    EXPECT_FLOAT_EQ (left, 2.25f);
    EXPECT_EQ (left, right);
}
