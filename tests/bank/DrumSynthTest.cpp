/*
 * Renders the 288 synthesised sounds twice, with the fast synthesiser and with a direct reference,
 * and compares them. Both sets are kept in bank order, 96 x style + 12 x colour + role, so one
 * index means the same sound throughout. The reference is itself pinned by a hash, so a change to
 * either rendering shows up.
 */
#include "Fixtures.h"
#include "bank/DrumSynth.h"
#include "bank/ParallelFor.h"
#include "ReferenceSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kelvo
{
namespace
{
    using Sounds = std::vector<std::vector<float>>;

    // Render takes a colour and a role and returns one sound per style.
    template <typename Render>
    Sounds renderAll (Render render)
    {
        Sounds rendered ((size_t) DrumSynth::soundCount);
        // Each task writes only its own slots, so the threads need no lock. Task 13 is colour 1,
        // role 1 and fills 13, 109 and 205.
        parallelFor ((size_t) (DrumSynth::colours * DrumSynth::roles), [&] (size_t task)
        {
            const auto colour = (int) task / DrumSynth::roles, role = (int) task % DrumSynth::roles;
            auto styles = render (colour, role);
            for (int style = 0; style < DrumSynth::styles; ++style)
                rendered[(size_t) (96 * style + 12 * colour + role)] = std::move (styles[(size_t) style]);
        });
        return rendered;
    }

    // Rendered on the first call and then shared by the tests in this program, since making the
    // whole set is the costly part.
    const Sounds& allSounds()
    {
        static const auto sounds = renderAll (DrumSynth::render);
        return sounds;
    }

    const Sounds& referenceSounds()
    {
        static const auto sounds = renderAll (referenceSynth::render);
        return sounds;
    }
} // namespace

TEST (DrumSynth, LengthsFollowTheDecayTime)
{
    struct Case
    {
        int style, colour, role, length;
    };
    // At 32000 samples a second the first row is 1.29 s x 32000 = 41280. Fractions are cut off,
    // not rounded: "Lattice Bell" comes to 103929.6 and has 103929 samples.
    const Case cases[] = {
        { 0, 0, 0, 41280 }, // "Circuit Kick": (6 x 0.21 + 0.03) s
        { 0, 2, 2, 5994 },  // "Wire Closed Hat": floor ((0.038 x 0.69 x 6 + 0.03) x 32000)
        { 2, 2, 2, 5994 },  // the style does not change the length
        { 1, 4, 10, 103929 }, // "Lattice Bell": floor ((0.31 x 1.73 x 6 + 0.03) x 32000)
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (DrumSynth::length (c.colour, c.role), c.length);
        EXPECT_EQ ((int) allSounds()[(size_t) (96 * c.style + 12 * c.colour + c.role)].size(), c.length);
    }
}

TEST (DrumSynth, EverySoundFadesInAndOutAndIsNormalised)
{
    for (size_t i = 0; i < allSounds().size(); ++i)
    {
        const auto& s = allSounds()[i];
        // Has to stop the test on failure, because front() and back() are undefined on an empty
        // sound.
        ASSERT_GT (s.size(), 100u);
        EXPECT_EQ (s.front(), 0.0f) << i;
        EXPECT_EQ (s.back(), 0.0f) << i;
        EXPECT_TRUE (fixtures::isNormalised (s)) << i;
    }
}

TEST (DrumSynth, EverySampleMatchesTheFormulas)
{
    // The fast synthesiser against the direct rendering, sample by sample.
    const auto& reference = referenceSounds();
    for (size_t i = 0; i < allSounds().size(); ++i)
    {
        // The loop below indexes both sounds by the reference's length, so unequal lengths must
        // not get that far.
        ASSERT_EQ (allSounds()[i].size(), reference[i].size()) << i;
        double worst = 0.0;
        for (size_t n = 0; n < reference[i].size(); ++n)
            worst = std::max (worst, std::abs ((double) allSounds()[i][n] - (double) reference[i][n]));
        EXPECT_LE (worst, 1.0e-6) << "sound " << i;
    }
}

TEST (DrumSynth, TheReferenceRenderingIsBitExact)
{
    // FNV-1a over the bit patterns of every sample of the 288 reference sounds, in bank order:
    // pins the rendering that was checked byte for byte against an independent program.
    // KELVO_SYNTH_DUMP=<path> writes its raw samples for such a comparison.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const auto& sound : referenceSounds())
    {
        for (auto sample : sound)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &sample, sizeof bits);
            // Takes the bytes from the lowest up by shifting, so the hash does not depend on the
            // machine's byte order.
            for (int b = 0; b < 4; ++b)
            {
                hash ^= (bits >> (8 * b)) & 0xffu;
                hash *= 0x100000001b3ull;
            }
        }
    }
    // A failed check does not end the test, so the dump below can still be written when the hash
    // differs.
    EXPECT_EQ (hash, 0x36eeeb763ddb89e0ull);

    if (const auto* dump = std::getenv ("KELVO_SYNTH_DUMP"))
    {
        // The stream opens an existing file at its end. Without the rewind and truncate, the new
        // samples would follow the old ones.
        juce::FileOutputStream out { juce::File (dump) };
        out.setPosition (0);
        out.truncate();
        for (const auto& sound : referenceSounds())
            out.write (sound.data(), sound.size() * sizeof (float));
    }
}

TEST (DrumSynth, SoundsAreNamedAndClassifiedByIndex)
{
    struct Case
    {
        int index;
        const char* name;
        const char* collection;
        int family;
    };
    const Case cases[] = {
        { 0, "Circuit Kick", "Original / Analog", 0 },       { 1, "Circuit Snare", "Original / Analog", 1 },
        { 12 + 7, "Velvet Open Hat", "Original / Analog", 2 }, { 96, "Vector Kick", "Original / Digital", 0 },
        { 96 + 12 * 5 + 8, "Pixel Shaker", "Original / Digital", 7 },
        { 192, "Debris Kick", "Original / FX", 0 },          { 287, "Comet Zap", "Original / FX", 12 },
    };
    for (const auto& c : cases)
    {
        // Takes the index apart again: 96 + 12 x 5 + 8 = 164 gives style 164 / 96 = 1, colour 13 %
        // 8 = 5 and role 164 % 12 = 8.
        const auto sound = DrumSynth::makeSounds ((c.index / 12) % 8, c.index % 12)[(size_t) (c.index / 96)];
        EXPECT_EQ (sound.name, c.name);
        EXPECT_EQ (sound.collection, c.collection);
        EXPECT_EQ (sound.category, juce::String (c.collection).fromFirstOccurrenceOf ("/ ", false, false));
        EXPECT_EQ (sound.family, c.family);
        EXPECT_FALSE (sound.layers);
        EXPECT_TRUE (sound.articulation.isEmpty());
        ASSERT_EQ (sound.samples.size(), 1u);
        EXPECT_EQ (sound.samples[0], allSounds()[(size_t) c.index]);
    }
}

} // namespace kelvo
