#include "Processor.h"

#include <cmath>

namespace kelvo
{
void Processor::playPad (int pad, int velocity) noexcept
{
    if (pad < 0 || pad >= limits::pads)
        return;

    const auto write = padFifo.write (1);
    if (write.blockSize1 > 0)
        padRing[(size_t) write.startIndex1] = { pad, juce::jlimit (1, 127, velocity) };
    // a full FIFO drops the newest hit
}

void Processor::takePads() noexcept
{
    const auto read = padFifo.read (padFifo.getNumReady());
    read.forEach ([this] (int index)
    {
        const auto [pad, velocity] = padRing[(size_t) index];
        startAndRecord (pad, 60, velocity, 0, (int) (5.0 * sampleRate), false, true);
    });
}

/** Starts a hit from a pad or incoming MIDI and, while the transport records, writes it into the
    recording at the step it belongs to (the nearest step onset, swing included). */
void Processor::startAndRecord (int track, int note, int velocity, int sampleInBlock, int gate,
                                bool noteTracked, bool pad) noexcept
{
    hit (track, note, velocity, gate, noteTracked, pad);

    if (track < 0 || track >= limits::tracks)
        return;

    if (track < limits::pads)
        padActivity[(size_t) track].fetch_add (1);

    if (! block.playing || ! armed.load() || live.regions[(size_t) track] != nullptr)
        return;

    const auto at = sampleInBlock / block.samplesPerStep + block.start;
    if (at < 0.0)
        return;

    const auto swing = juce::jlimit (0, 100, live.swing) / 200.0;
    auto wrap = [this] (std::int64_t k) { return block.loopStart + (int) (k % block.loopLength); };
    auto distance = [&] (std::int64_t k)
    {
        const auto onset = (double) k + ((wrap (k) & 1) != 0 ? swing : 0.0);
        return std::abs (at - onset);
    };

    // Ties go to the later step; the tolerance keeps a hit that lies exactly between two onsets
    // from being decided by the rounding of the accumulated play position.
    constexpr double tie = 1e-9;
    const auto o = (std::int64_t) std::floor (at + tie);
    const auto before = o < 2 ? std::int64_t { 0 } : o - 1;
    auto best = distance (before) < distance (o) - tie ? before : o;
    if (distance (o + 1) <= distance (best) + tie)
        best = o + 1;

    auto p = wrap (best);
    const auto cycle = live.cycle[(size_t) track];
    if (cycle > 0)
        p %= cycle;

    recording.record (track, p, note, velocity, seenEpoch);
    lastFired[(size_t) track] = best;
}

} // namespace kelvo
