#pragma once

#include <JuceHeaders.h>

#include <memory>

namespace kelvo
{
/** A decoded audio clip: the encoded file as given, its samples and a waveform summary.
    Immutable once shared. */
struct ClipMedia
{
    juce::String name;
    juce::MemoryBlock bytes;
    juce::AudioBuffer<float> samples;
    double sampleRate = 48000.0;
    std::vector<std::vector<std::pair<float, float>>> peaks; // per channel, (min, max) per 256 samples
};

/** What an audio track plays: a region of shared clip media placed in the pattern. Immutable once
    placed in a sequence; edits replace it with an edited copy. */
struct AudioRegion
{
    std::shared_ptr<const ClipMedia> media;
    int first = 0;
    int end = 0;
    int at = 0;
    int fadeIn = 0;
    int fadeOut = 0;
    float gain = 1.0f;
    bool reverse = false;
    bool loop = false;
};

} // namespace kelvo
