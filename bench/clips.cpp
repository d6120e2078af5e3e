// The cost of the audio thread's clip reader and of the waveform summary used for drawing.
#include "BenchMain.h"
#include "clips/AudioClip.h"

using namespace kelvo;

namespace
{
    constexpr int clipLength = 10 * 48000; // ten seconds of stereo at 48 kHz
    constexpr int blockSize = 256;

    std::shared_ptr<const ClipMedia> makeClip()
    {
        auto clip = std::make_shared<ClipMedia>();
        clip->samples.setSize (2, clipLength);
        juce::Random random (1);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < clipLength; ++i)
                clip->samples.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
        clip->computePeaks();
        return clip;
    }

    const std::shared_ptr<const ClipMedia>& clip()
    {
        static const auto shared = makeClip();
        return shared;
    }

    /** One block of the region reader at a non-integer rate, with fades and gain. */
    void regionRead (benchmark::State& state)
    {
        AudioRegion region;
        region.media = clip();
        region.first = 1000;
        region.end = clipLength - 1000;
        region.fadeIn = 4800;
        region.fadeOut = 4800;
        region.gain = 0.8f;

        float left[blockSize], right[blockSize];
        double position = 0.0;
        for (auto _ : state)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                if (! region.read (position, left[i], right[i]))
                    position = 0.0;
                position += 0.918;
            }
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    }

    /** Baseline: the same block as plain linear interpolation of two channels, no checks. */
    void plainInterpolation (benchmark::State& state)
    {
        const auto* s0 = clip()->samples.getReadPointer (0);
        const auto* s1 = clip()->samples.getReadPointer (1);
        float left[blockSize], right[blockSize];
        double position = 0.0;
        for (auto _ : state)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto k = (int) position;
                const auto f = (float) (position - k);
                left[i] = (s0[k] + (s0[k + 1] - s0[k]) * f) * 0.8f;
                right[i] = (s1[k] + (s1[k + 1] - s1[k]) * f) * 0.8f;
                position += 0.918;
                if (position >= clipLength - 2)
                    position = 0.0;
            }
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    }

    /** A whole waveform view: the extrema of every pixel column of the clip (state.range (0)
        columns: 1000 for a wide view, 100 for a thumbnail). */
    void extremaColumns (benchmark::State& state)
    {
        const auto columns = (int) state.range (0);
        for (auto _ : state)
            for (int x = 0; x < columns; ++x)
                benchmark::DoNotOptimize (clip()->extrema (0, x * clipLength / columns, (x + 1) * clipLength / columns));
    }

    /** Baseline: the same view scanning every sample. */
    void scanColumns (benchmark::State& state)
    {
        const auto columns = (int) state.range (0);
        const auto* data = clip()->samples.getReadPointer (0);
        for (auto _ : state)
            for (int x = 0; x < columns; ++x)
            {
                const auto from = x * clipLength / columns, to = (x + 1) * clipLength / columns;
                benchmark::DoNotOptimize (juce::FloatVectorOperations::findMinAndMax (data + from, to - from));
            }
    }
} // namespace

BENCHMARK (regionRead);
BENCHMARK (plainInterpolation);
BENCHMARK (extremaColumns)->Arg (1000)->Arg (100);
BENCHMARK (scanColumns)->Arg (1000)->Arg (100);

int main (int argc, char** argv)
{
    return runBenchmarks (argc, argv, { { "regionRead", "plainInterpolation" }, { "extremaColumns/1000", "scanColumns/1000" },
                                        { "extremaColumns/100", "scanColumns/100" } });
}
