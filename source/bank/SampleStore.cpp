/*
 * Lays out all samples in two flat arrays, one of floats and one of 16-bit values, and fills each
 * sound's stretch the first time it is prepared. The constructor fixes the offsets that variants,
 * synthesise and decode all index with. prepare passes through one once_flag per synthesised group
 * or recording, and a sound's ready flag is set only after its samples and gains are written, so a
 * thread that sees the flag also sees the data.
 */
#include "SampleStore.h"

#include "DrumSynth.h"
#include "Normalisation.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kelvo
{
namespace
{
    /** Zeroed memory that the system provides page by page as it is first written (large
        allocations come straight from the kernel), so reserving all of it costs nothing. */
    void* reserve (size_t bytes)
    {
        // calloc may return null for zero bytes, which would look like running out of memory, so
        // at least one byte is requested.
        auto* p = std::calloc (std::max<size_t> (bytes, 1), 1);
        if (p == nullptr)
            throw std::bad_alloc();
        return p;
    }

    /** Hands the whole pages inside [data, data + size) back to the system; their contents come
        back from the file that backs them if they are read again. */
    void releaseFilePages (const void* data, size_t size) noexcept
    {
#if defined(__linux__)
        static const auto page = (std::uintptr_t) sysconf (_SC_PAGESIZE);
        const auto start = (std::uintptr_t) data;
        // The start is rounded up and the end down, because the partial pages at either edge may
        // hold other data. With 4096-byte pages, 10000 bytes at address 5000 give 8192 to 12288, a
        // single page.
        const auto first = (start + page - 1) / page * page;
        const auto end = (start + size) / page * page;
        if (page > 0 && end > first)
            madvise ((void*) first, end - first, MADV_DONTNEED);
#else
        juce::ignoreUnused (data, size);
#endif
    }

    constexpr size_t normalisationWindow = 5760;
    constexpr size_t layerWindow = 8000;
} // namespace

void SampleStore::Freed::operator() (void* p) const noexcept { std::free (p); }

SampleStore::SampleStore (std::vector<Recording> list) : recordings (std::move (list))
{
    size_t floatCount = 0;
    floatStart.resize ((size_t) synthesised);
    for (int i = 0; i < synthesised; ++i)
    {
        floatStart[(size_t) i] = floatCount;
        floatCount += (size_t) DrumSynth::length ((i % groups) / DrumSynth::roles, i % DrumSynth::roles);
    }

    size_t shortCount = 0, gainCount = 0;
    shortStart.resize (recordings.size());
    gainIndex.resize (recordings.size());
    for (size_t r = 0; r < recordings.size(); ++r)
    {
        for (const auto& variant : recordings[r].variants)
        {
            // Offsets count samples, not bytes, and run on across recordings. Variants of 100 and
            // 200 samples followed by a recording with one of 50 give starts {0, 100} and {300},
            // and gain indices {0, 1} and {2}.
            shortStart[r].push_back (shortCount);
            gainIndex[r].push_back (gainCount++);
            shortCount += (size_t) variant.length;
        }
    }

    floats.reset (static_cast<float*> (reserve (floatCount * sizeof (float))));
    shorts.reset (static_cast<std::int16_t*> (reserve (shortCount * sizeof (std::int16_t))));
    // The trailing parentheses zero the gains, so a recording that is not yet decoded reads as 0.
    gains.reset (new float[std::max<size_t> (gainCount, 1)]());
    made.reset (new std::once_flag[(size_t) groups + recordings.size()]);
    ready.reset (new std::atomic<bool>[(size_t) soundCount()]);
    for (int i = 0; i < soundCount(); ++i)
        ready[(size_t) i].store (false, std::memory_order_relaxed);
}

SampleStore::~SampleStore() = default;

// Does not make the sound: the views are valid before prepare has run because the storage is
// already in place. An index out of range gives an empty list.
std::vector<Samples> SampleStore::variants (int index) const
{
    if (index < 0 || index >= soundCount())
        return {};

    if (index < synthesised)
        return { Samples::view (floats.get() + floatStart[(size_t) index],
                                DrumSynth::length ((index % groups) / DrumSynth::roles, index % DrumSynth::roles)) };

    const auto r = (size_t) (index - synthesised);
    std::vector<Samples> list;
    for (size_t v = 0; v < recordings[r].variants.size(); ++v)
        list.push_back (Samples::view (shorts.get() + shortStart[r][v], recordings[r].variants[v].length,
                                       gains.get() + gainIndex[r][v]));
    return list;
}

void SampleStore::prepare (int index)
{
    if (index < 0 || index >= soundCount() || ready[(size_t) index].load (std::memory_order_acquire))
        return;

    // Sounds 5, 101 and 197 are the three styles of group 5 and share flag 5; the first recording,
    // sound 288, uses flag 96. If the making throws, call_once leaves the flag unset and the next
    // caller tries again.
    if (index < synthesised)
        std::call_once (made[(size_t) (index % groups)], [this, index] { synthesise (index % groups); });
    else
        std::call_once (made[(size_t) (groups + index - synthesised)], [this, index] { decode (index - synthesised); });
}

bool SampleStore::isPrepared (int index) const noexcept
{
    return index >= 0 && index < soundCount() && ready[(size_t) index].load (std::memory_order_acquire);
}

void SampleStore::synthesise (int group)
{
    const auto rendered = DrumSynth::render (group / DrumSynth::roles, group % DrumSynth::roles);
    for (int style = 0; style < DrumSynth::styles; ++style)
    {
        const auto sound = groups * style + group;
        // The room for this copy was planned from DrumSynth::length, so a rendered style must have
        // exactly that length or it would run into the next sound.
        std::copy (rendered[(size_t) style].begin(), rendered[(size_t) style].end(), floats.get() + floatStart[(size_t) sound]);
        ready[(size_t) sound].store (true, std::memory_order_release);
    }
}

void SampleStore::decode (int recording)
{
    const auto r = (size_t) recording;
    const auto& variants = recordings[r].variants;

    // The gain of one 16-bit step of the float form the levels were measured on (see decodeEntry).
    constexpr auto stepValue = 65536.0 * (double) (1.0f / (float) 0x7fffffff);

    std::vector<double> gainOf (variants.size());
    for (size_t v = 0; v < variants.size(); ++v)
    {
        const auto levels = decodeEntry (variants[v], shorts.get() + shortStart[r][v], normalisationWindow);
        const auto counted = std::min (normalisationWindow, (size_t) variants[v].length);
        // stepValue is 1/32768, so the stored gain turns a 16-bit value straight into a normalised
        // float. With a normalisation gain of 2, the value 16384 reads as 1.0.
        gainOf[v] = normalisationGain (levels.peak, levels.windowEnergy, counted) * stepValue;
        if (releasing && variants[v].unpacked == nullptr) // decoded once: its bytes are not read again
            releaseFilePages (variants[v].data, variants[v].size);
    }

    if (recordings[r].layers && variants.size() >= 2)
    {
        const auto energy = [&] (size_t v)
        {
            const auto* x = shorts.get() + shortStart[r][v];
            // Rounded to float, the type in which gains are stored. The energy is that of the
            // normalised layer, so normalisation has to come before matching.
            const auto step = (double) (float) gainOf[v];
            double sum = 0.0;
            for (size_t i = 0; i < std::min (layerWindow, (size_t) variants[v].length); ++i)
                sum += ((double) x[i] * step) * ((double) x[i] * step);
            return sum;
        };
        const auto top = energy (variants.size() - 1);
        // The top layer is the reference and keeps its gain; each lower layer is measured before
        // its own gain changes.
        for (size_t v = 0; v + 1 < variants.size(); ++v)
            gainOf[v] *= layerGain (top, energy (v));
    }

    // Gains are stored only once normalisation and layer matching are both settled, so no
    // intermediate level is ever written.
    for (size_t v = 0; v < variants.size(); ++v)
        gains[gainIndex[r][v]] = (float) gainOf[v];
    ready[(size_t) (synthesised + recording)].store (true, std::memory_order_release);
}

} // namespace kelvo
