#pragma once

#include "pattern/Pattern.h"

#include <atomic>
#include <memory>

namespace kelvo
{
/** Pad hits recorded by the audio thread while the transport records, waiting to be merged into
    the edited sequence. The audio thread writes with atomic exchange and OR and never waits; the
    holder of the edit lock drains. The table is allocated once (2 MB), so recording never
    allocates on the audio thread. */
class PadRecording
{
public:
    PadRecording();

    /** Audio thread: records a hit at (track, position) under `epoch`. */
    void record (int track, int position, int note, int velocity, std::uint32_t epoch) noexcept;

    /** Caller holds the edit lock: merges hits of `epoch` into `sequence`; true when a step was
        written. Hits of older epochs, beyond the length, or on missing tracks above 15 are dropped. */
    bool drain (Sequence& sequence, std::uint32_t epoch);

    /** Discards every pending hit. */
    void clear() noexcept;

    /** Bank sounds of the tracks that a pad hit adds, by track index 0..15. */
    static constexpr int defaultPadSounds[limits::pads] { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 36, 73, 118, 167 };

private:
    static constexpr int wordsPerTrack = limits::steps / 64;

    std::unique_ptr<std::atomic<std::uint64_t>[]> hits;     // [track * 1024 + position]
    std::unique_ptr<std::atomic<std::uint64_t>[]> stepBits; // [track * 16 + word]
    std::atomic<std::uint64_t> trackBits[limits::tracks / 64] {};
};

} // namespace kelvo
