#pragma once

#include "core/Processor.h"

#include <functional>

namespace kelvo
{
/** What to render: the processor has been set up (program or preset loaded) by the caller. */
struct RenderSettings
{
    double sampleRate = 48000.0;
    double seconds = 0.0;            // length of the pattern part, before the tail
    double maximumTailSeconds = 30.0; // effects ring out until silent, at most this long
    bool playPattern = true;          // false: the transport stays stopped (e.g. an audition)

    /** Called before each block of the pattern part with the samples rendered so far and the
        block's length; returns the length to render (at least 1), so that something the caller
        starts (a preview hit) can fall on an exact sample. */
    std::function<int (juce::int64 done, int length)> beforeBlock;
};

/** Renders `processor` on its internal clock into a 24-bit stereo WAV file: the pattern for the
    given length, then the tail until the output has been silent for half a second. The file is
    written next to `out` under a temporary name and moved into place only when complete, so a
    failed render never leaves a partial file. Returns false with a one-sentence message. */
bool renderToWav (Processor& processor, const RenderSettings& settings, const juce::File& out,
                  const std::function<void (double)>& progress, juce::String& error);

} // namespace kelvo
