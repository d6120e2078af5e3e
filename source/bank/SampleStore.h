#pragma once

#include "ArchiveDecoder.h"
#include "Samples.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kelvo
{
/** The sample memory of the bank and the making of each sound's samples on first use.

    Memory is planned at construction for every sound (lengths come from the synthesiser's
    formulas and the FLAC headers) and reserved without being touched, so only sounds that are
    made take up memory: the 288 synthesised sounds as floats, recordings as their 16-bit values
    with one normalising gain per variant. The views that `variants` hands out never move.

    `prepare` makes one sound: it synthesises it (with the two other styles of its colour and
    role) or decodes its variants, normalises them and matches the loudness of layers. It is safe
    from any number of threads at once: each sound is made exactly once, and a caller that finds
    it being made waits until it is done. Its samples (and gains) are written before `prepare`
    returns to anyone, and never again. Until then a variant reads as silence. */
class SampleStore
{
public:
    /** A recorded sound of the catalogues: its variants' FLAC streams, velocity layers or not. */
    struct Recording
    {
        std::vector<ArchiveEntry> variants;
        bool layers = false;
    };

    /** Plans the 288 synthesised sounds, then `recordings` in order (sounds 288 onwards). The
        entries' bytes must outlive the store. */
    explicit SampleStore (std::vector<Recording> recordings);
    ~SampleStore();

    int soundCount() const noexcept { return synthesised + (int) recordings.size(); }

    /** The variants of sound `index`, viewing the store's memory. */
    std::vector<Samples> variants (int index) const;

    /** Makes the samples of sound `index` unless they are made; returns once they are. */
    void prepare (int index);

    /** True once sound `index` has been made. */
    bool isPrepared (int index) const noexcept;

    /** From now on, a recording's FLAC bytes are handed back to the system once it is decoded:
        only for bytes of the binary itself (read-only pages backed by its file, which the system
        reads again should anything touch them later), never for bytes in ordinary memory. */
    void releaseBytesOnceDecoded() noexcept { releasing = true; }

private:
    void synthesise (int group);
    void decode (int recording);

    static constexpr int synthesised = 288;
    static constexpr int groups = 96; // colour x role: one synthesis makes the three styles

    std::vector<Recording> recordings;
    std::vector<size_t> floatStart;                 // per synthesised sound, into `floats`
    std::vector<std::vector<size_t>> shortStart;    // per recording and variant, into `shorts`
    std::vector<std::vector<size_t>> gainIndex;     // per recording and variant, into `gains`

    struct Freed
    {
        void operator() (void* p) const noexcept;
    };
    std::unique_ptr<float, Freed> floats;
    std::unique_ptr<std::int16_t, Freed> shorts;
    std::unique_ptr<float[]> gains;

    std::unique_ptr<std::once_flag[]> made;         // per group, then per recording
    std::unique_ptr<std::atomic<bool>[]> ready;     // per sound
    bool releasing = false;
};

} // namespace kelvo
