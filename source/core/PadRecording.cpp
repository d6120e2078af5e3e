/*
 * Passes hits from the audio thread to the edited sequence without a lock. Each hit is packed into
 * one 64-bit word of a table, and two levels of bits, one per track and one per step, mark where
 * something is waiting. Recording writes from the table up to the track bit and draining reads
 * from the track bit down, so a drain finds its work without scanning the table.
 */
#include "PadRecording.h"

namespace kelvo
{
PadRecording::PadRecording()
    : hits (new std::atomic<std::uint64_t>[(size_t) limits::tracks * limits::steps]),
      stepBits (new std::atomic<std::uint64_t>[(size_t) limits::tracks * wordsPerTrack])
{
    for (size_t i = 0; i < (size_t) limits::tracks * limits::steps; ++i)
        hits[i].store (0, std::memory_order_relaxed);
    clear();
}

void PadRecording::clear() noexcept
{
    // Only the bits are cleared: a table entry whose step bit is 0 is not read.
    for (auto& word : trackBits)
        word.store (0);
    for (size_t i = 0; i < (size_t) limits::tracks * wordsPerTrack; ++i)
        stepBits[i].store (0);
}

void PadRecording::record (int track, int position, int note, int velocity, std::uint32_t epoch) noexcept
{
    if (track < 0 || track >= limits::tracks || position < 0 || position >= limits::steps)
        return;

    // Epoch 1, note 60 and velocity 100 give 0x100003C64. One word keeps the three from being read
    // half updated.
    const auto value = ((std::uint64_t) epoch << 32) | ((std::uint64_t) (note & 0xff) << 8) | (std::uint64_t) (velocity & 0xff);
    // The value goes in before its bits, so whoever sees a bit finds the hit. A second hit on the
    // same step replaces the first.
    hits[(size_t) track * limits::steps + (size_t) position].exchange (value);
    stepBits[(size_t) track * wordsPerTrack + (size_t) (position / 64)].fetch_or (std::uint64_t { 1 } << (position % 64));
    trackBits[track / 64].fetch_or (std::uint64_t { 1 } << (track % 64));
}

bool PadRecording::drain (Sequence& sequence, std::uint32_t epoch)
{
    bool wrote = false;

    for (int w = 0; w < limits::tracks / 64; ++w)
    {
        // Taking the bits before the values means that a hit arriving meanwhile sets them again
        // and is found by the next drain.
        auto tracksHit = trackBits[w].exchange (0);

        for (int bit = 0; tracksHit != 0; ++bit, tracksHit >>= 1)
        {
            if ((tracksHit & 1) == 0)
                continue;

            const auto track = w * 64 + bit;

            for (int sw = 0; sw < wordsPerTrack; ++sw)
            {
                auto positions = stepBits[(size_t) track * wordsPerTrack + (size_t) sw].exchange (0);

                for (int pb = 0; positions != 0; ++pb, positions >>= 1)
                {
                    if ((positions & 1) == 0)
                        continue;

                    const auto position = sw * 64 + pb;
                    const auto value = hits[(size_t) track * limits::steps + (size_t) position].load();

                    if ((std::uint32_t) (value >> 32) != epoch || position >= sequence.length())
                        continue;

                    // Fills the gap up to the hit pad: with 3 tracks, a hit on track 5 adds tracks
                    // 3, 4 and 5.
                    while (sequence.tracks <= std::min (track, limits::pads - 1))
                    {
                        sequence.lanes[(size_t) sequence.tracks] = defaultPadSounds[sequence.tracks];
                        ++sequence.tracks;
                    }

                    if (track >= sequence.tracks)
                        continue;

                    auto& step = sequence.pages[position / limits::stepsPerPage][(size_t) track][(size_t) (position % limits::stepsPerPage)];
                    step = Step {};
                    step.on = true;
                    step.vel = (std::uint8_t) (value & 0xff);
                    step.pitch = (std::uint8_t) ((value >> 8) & 0xff);
                    wrote = true;
                }
            }
        }
    }

    return wrote;
}

} // namespace kelvo
