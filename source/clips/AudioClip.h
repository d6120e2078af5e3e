#pragma once

#include <JuceHeaders.h>

#include "pattern/Sequence.h"

#include <memory>
#include <utility>
#include <vector>

namespace kelvo
{
/** A decoded audio clip: the encoded file as given, its samples and a waveform summary.
    Immutable once shared; made only by open, decode and splice, which refuse bad input with a
    one-sentence message instead of failing later. */
struct ClipMedia
{
    juce::String name;
    juce::MemoryBlock bytes;          // the complete encoded file; this is what is saved
    juce::AudioBuffer<float> samples; // 1 or 2 channels, at least 2 samples, all finite
    double sampleRate = 48000.0;      // 1000..768000 Hz
    std::vector<std::vector<std::pair<float, float>>> peaks; // per channel, (min, max) per 256 samples

    /** Largest encoded file, and largest decoded sample data, accepted: 256 MiB. */
    static constexpr juce::int64 maxBytes = 268435456;
    /** Number of samples summarised by one peaks entry. */
    static constexpr int peakBlock = 256;

    /** Loads and decodes an audio file; null with the message in `error` on failure. */
    static std::shared_ptr<const ClipMedia> open (const juce::File& file, juce::String& error);

    /** Decodes an encoded audio file held in memory (WAV, AIFF, FLAC or Ogg Vorbis); null with the
        message in `error` on failure. Non-finite samples become 0. */
    static std::shared_ptr<const ClipMedia> decode (juce::String name, juce::MemoryBlock bytes, juce::String& error);

    /** New media: these samples with `cut` removed and, when `insert` is given, the samples of
        `insertRange` of that media (resampled to this rate) put in their place. The result holds
        the edited clip as a 32-bit float WAV. Null with the message in `error` on failure. */
    std::shared_ptr<const ClipMedia> splice (juce::Range<int> cut, const ClipMedia* insert,
                                             juce::Range<int> insertRange, juce::String& error) const;

    /** (minimum, maximum) sample value of [from, to) of a channel, using the peaks for whole
        blocks; for waveform drawing. */
    std::pair<float, float> extrema (int channel, int from, int to) const noexcept;

    /** Recomputes `peaks` from `samples`. */
    void computePeaks();

    int numSamples() const noexcept { return samples.getNumSamples(); }
    int numChannels() const noexcept { return samples.getNumChannels(); }
};

/** What an audio track plays: a region of shared clip media placed in the pattern. Immutable once
    placed in a sequence; edits replace it with an edited copy. */
struct AudioRegion
{
    std::shared_ptr<const ClipMedia> media; // null: "Empty audio"
    int first = 0;     // first sample played
    int end = 0;       // end of the played part, exclusive
    int at = 0;        // step of the pattern at which the region starts, 0..1023
    int fadeIn = 0;    // samples
    int fadeOut = 0;   // samples
    float gain = 1.0f; // linear, 0..64
    bool reverse = false;
    bool loop = false; // repeat until the pattern end

    /** Samples played: end - first. */
    int length() const noexcept { return end - first; }

    /** Clamps every field into its range for the media (a region without media has first =
        end = 0). */
    void constrain() noexcept;

    /** The faded, gained sample pair at `position` samples from the start of the region,
        interpolated linearly; false outside the region or without media. Called per sample on
        the audio thread: never allocates, locks or waits. */
    bool read (double position, float& left, float& right) const noexcept;
};

/** The per-track clip regions of a sequence. */
using Regions = decltype (Sequence::regions);

/** Appends a "ClipMedia" child for each distinct media and an "AudioLane" child for each track
    below `tracks` that has a region. */
void saveAudio (juce::ValueTree& tree, const Regions& regions, int tracks);

/** Reads the "ClipMedia" and "AudioLane" children back into `regions` (expected empty). Returns
    false on the first structural fault and then leaves `regions` unchanged. */
bool loadAudio (const juce::ValueTree& tree, Regions& regions, int tracks);

} // namespace kelvo
