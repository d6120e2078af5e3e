/*
 * Builds an edited clip by replacing a range of this one with a resampled range of another, or
 * with nothing. splice() turns both ranges into output lengths, streams the result through
 * SpliceSource into an in-memory WAV, and passes that WAV to decode(). The result is therefore a
 * new clip with its own encoded bytes and peaks, checked by the same rules as a loaded file, while
 * the source clips stay as they were.
 */
#include "AudioClip.h"

#include <algorithm>
#include <cmath>

namespace kelvo
{
namespace
{
    constexpr int writeBlock = 4096;
    constexpr juce::int64 maxEditedBytes = ClipMedia::maxBytes - 4096; // room for the WAV header

    /** The output of a splice, sample by sample: the head of the original, the resampled insert,
        then the tail of the original. */
    struct SpliceSource
    {
        const ClipMedia& base;
        const ClipMedia* insert;
        // Half-open ranges: the cut in this clip's samples, the insert in the other clip's.
        // `inserted` counts output samples at this clip's rate.
        juce::int64 cutStart, cutEnd, insertStart, insertEnd, inserted;
        double insertStep; // insert samples per output sample: R' / R

        float sample (int outChannel, juce::int64 p) const noexcept
        {
            // The channel index is capped at the source's last channel, so a mono clip feeds both
            // sides of a stereo result.
            if (p < cutStart)
                return base.samples.getSample (std::min (outChannel, base.numChannels() - 1), (int) p);

            if (p < cutStart + inserted)
            {
                const auto* data = insert->samples.getReadPointer (std::min (outChannel, insert->numChannels() - 1));
                const auto last = (double) (insertEnd - 1);
                const auto position = std::min ((double) insertStart + (double) (p - cutStart) * insertStep, last);
                const auto i = (juce::int64) position;
                const auto i2 = std::min (i + 1, insertEnd - 1);
                const auto f = (float) (position - (double) i);
                return data[i] + (data[i2] - data[i]) * f;
            }

            // With a cut of 100..200 and 50 inserted samples, output 150 maps to 150 - 100 - 50 +
            // 200 = 200, the first sample after the cut.
            return base.samples.getSample (std::min (outChannel, base.numChannels() - 1), (int) (p - cutStart - inserted + cutEnd));
        }
    };
} // namespace

std::shared_ptr<const ClipMedia> ClipMedia::splice (juce::Range<int> cut, const ClipMedia* insert,
                                                    juce::Range<int> insertRange, juce::String& error) const
{
    const auto length = (juce::int64) numSamples();
    const auto s = std::max ((juce::int64) 0, (juce::int64) cut.getStart());
    // Never below `s`, so an inverted range removes nothing.
    const auto e = std::max (s, std::min (length, (juce::int64) cut.getEnd()));

    juce::int64 is = 0, ie = 0, inserted = 0;
    auto channels = numChannels();
    auto insertStep = 1.0;

    if (insert != nullptr)
    {
        is = std::max ((juce::int64) 0, (juce::int64) insertRange.getStart());
        ie = std::max (is, std::min ((juce::int64) insert->numSamples(), (juce::int64) insertRange.getEnd()));
        // Keeps the duration: 44100 samples at 44100 Hz become 48000 in a 48000 Hz clip, with a
        // step of 0.91875. The last output sample then lands at 44099.08, which sample() holds at
        // 44099.
        inserted = (juce::int64) std::llround ((double) (ie - is) * sampleRate / insert->sampleRate);
        channels = std::max (channels, insert->numChannels());
        insertStep = insert->sampleRate / sampleRate;
    }

    const auto total = length - (e - s) + inserted;
    if (total < 2)
    {
        error = "Keep at least two samples in the clip.";
        return nullptr;
    }
    if (total * channels * 4 > maxEditedBytes)
    {
        error = "Edited clip exceeds 256 MiB.";
        return nullptr;
    }

    // Declared before the writer, which fills it through the stream and so must not outlive it.
    juce::MemoryBlock wav;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        auto stream = std::make_unique<juce::MemoryOutputStream> (wav, false);
        writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) channels, 32, {}, 0));
        // On failure `stream` still owns the memory stream and frees it.
        if (writer == nullptr)
        {
            error = "Could not create the edited audio.";
            return nullptr;
        }
        stream.release(); // the writer owns it now
    }

    const SpliceSource source { *this, insert, s, e, is, ie, inserted, insertStep };
    juce::AudioBuffer<float> block (channels, writeBlock);

    for (juce::int64 start = 0; start < total; start += writeBlock)
    {
        const auto count = (int) std::min ((juce::int64) writeBlock, total - start);
        for (int c = 0; c < channels; ++c)
        {
            auto* out = block.getWritePointer (c);
            for (int k = 0; k < count; ++k)
                out[k] = source.sample (c, start + k);
        }

        if (! writer->writeFromAudioSampleBuffer (block, 0, count))
        {
            error = "Could not write the edited audio.";
            return nullptr;
        }
    }

    writer.reset(); // completes the header and hands the stream's bytes to `wav`
    return decode (name, std::move (wav), error);
}

} // namespace kelvo
