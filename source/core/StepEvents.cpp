#include "Processor.h"

#include <algorithm>
#include <cmath>

namespace kelvo
{
int Processor::chanceRoll (int track, std::int64_t step) noexcept
{
    const auto k = (std::uint64_t) step;
    auto h = ((std::uint32_t) (track + 1) * 0x9E3779B9u) ^ (std::uint32_t) (k ^ (k >> 32));
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return (int) (h % 100u);
}

/** Lists the sequencer's notes that start inside the sub-block [start, start + length) of the
    block. The window looks half a step plus the largest micro shift beyond both edges, so swung,
    shifted and ratcheted hits are found; each is taken only by the sub-block holding its sample. */
void Processor::collectStepEvents (int start, int length) noexcept
{
    const auto samplesPerStep = block.samplesPerStep;
    const auto p0 = block.start + start / samplesPerStep;
    const auto p1 = block.start + (start + length) / samplesPerStep;
    const auto margin = 0.5 + 0.045 * sampleRate / samplesPerStep;

    const auto f = (std::int64_t) std::floor (p0 - margin);
    const auto first = f < 2 ? std::int64_t { 0 } : f - 1;
    const auto last = (std::int64_t) std::ceil (p1 + margin);

    const auto swing = juce::jlimit (0, 100, live.swing) / 200.0;
    const auto stepsPerMs = block.tempo / 15000.0;
    const auto tracks = juce::jlimit (0, limits::tracks, live.tracks);

    for (auto k = first; k <= last; ++k)
    {
        const auto w = block.loopStart + (int) (k % block.loopLength);
        const bool odd = (w & 1) != 0;

        for (int t = 0; t < tracks; ++t)
        {
            if (live.regions[(size_t) t] != nullptr)
                continue; // audio tracks play their clip, not steps

            const auto cycle = live.cycle[(size_t) t];
            const auto r = juce::jlimit (0, limits::steps - 1, cycle > 0 ? w % cycle : w);
            const auto& step = live.pages.read (r / limits::stepsPerPage)[(size_t) t][(size_t) (r % limits::stepsPerPage)];

            if (! step.on || step.repeat < 1 || chanceRoll (t, k) >= (int) step.chance)
                continue;

            const auto repeats = (int) step.repeat;
            const auto gate = (unsigned) ((double) step.len * samplesPerStep);

            for (int m = 0; m < repeats; ++m)
            {
                const auto fraction = (double) m / repeats;
                auto time = odd ? (double) k + swing + fraction * (1.0 - swing)
                                : (double) k + fraction * (1.0 + swing);
                time += step.ms * stepsPerMs;
                if (k == 0 && time < 0.0)
                    time = 0.0;

                // Offsets are measured from the block start so that neighbouring sub-blocks
                // round every hit the same way.
                const auto offset = (int) (std::llround ((time - block.start) * samplesPerStep) - start);
                if (offset >= 0 && offset < length && eventCount < eventCapacity)
                    events[(size_t) eventCount++] = { offset, t, (int) step.pitch, (int) step.vel, gate, k };
            }
        }
    }

    std::sort (events.begin(), events.begin() + eventCount,
               [] (const Event& a, const Event& b) { return a.offset < b.offset; });
}

} // namespace kelvo
