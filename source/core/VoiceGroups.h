#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define KELVO_VOICE_SSE2 1
#endif

#if KELVO_VOICE_SSE2 && defined(__x86_64__) && defined(__GNUC__)
 #define KELVO_VOICE_AVX2 1 // a copy of the loop for processors with AVX2, chosen at run time
#endif

namespace kelvo
{
/** The unchecked part of a voice's inner loop: linear interpolation under an exponential
    envelope, four output samples at a time. Each of the four lanes carries its own position and
    level and steps four samples on, so no sample waits on the one before it, and the two source
    samples each output sample reads are fetched as one pair.

    The positions are exactly those of the running sum `pos += step` sample by sample: between two
    powers of two every such sum lands on the same grid, so it adds the same rounded step each
    time, and the lanes add multiples of that step, which is exact. So the samples read and the
    sample at which a voice runs out of its variant do not depend on the grouping. The levels are
    products in another order: they may differ in the last bits.

    The position handed back is the last lane's plus one step, summed as the loop would: the
    lanes' next positions may already lie beyond the power of two, where that sum differs.

    A group runs only while its last lane is still inside the sample (and below the next power of
    two) and at or above the end level; with a positive step and a multiplier in (0, 1] that holds
    for the whole group. Where groups cannot run, the caller goes on sample by sample from the
    returned index, with `pos` and `env` moved on to there. */
struct VoiceGroups
{
    static constexpr int lanes = 4;

    /** Renders into out[i, end) from `x` (which holds the variant from index `origin` up to index
        `held`, exclusive) while whole groups stay below `limit` and at or above `endLevel`;
        returns the index it stopped at. */
    template <typename Value>
    static int render (const Value* x, int origin, [[maybe_unused]] int held, double limit, double endLevel, double step, double multiplier,
                       double amp, double& pos, double& env, float* out, int i, int end) noexcept
    {
        if (end - i < 2 * lanes || ! (step > 0.0 && multiplier > 0.0 && multiplier <= 1.0 && pos >= 1.0 && pos < limit))
            return i;

        // The grid of the sums below the next power of two, and the step rounded to it.
        const auto next = nextPowerOfTwo (pos);
        const auto first = pos + step;
        if (! (first < next))
            return i;
        const auto rounded = first - pos; // exact: both lie on the grid
        const auto grid = next * 0x1p-53;
        if (std::abs (step - rounded) == 0.5 * grid)
            return i; // a tie: the rounding then depends on the sum, left to the sample-by-sample loop

        const auto stop = std::min (limit, next);
        const auto m2 = multiplier * multiplier;
        const auto m3 = m2 * multiplier;
        const auto groupStep = rounded * (double) lanes;
        const auto groupMultiplier = m2 * m2;

#if KELVO_VOICE_SSE2
        if constexpr (std::is_same_v<Value, float>)
        {
 #if KELVO_VOICE_AVX2
            if (wide)
                return renderEights (x, origin, held, stop, endLevel, step, rounded, multiplier, m2, m3, groupStep, groupMultiplier, amp, pos, env, out, i, end);
 #endif
            return renderPairs (x, origin, stop, endLevel, step, rounded, multiplier, m2, m3, groupStep, groupMultiplier, amp, pos, env, out, i, end);
        }
#endif

        double p[lanes] { pos, pos + rounded, pos + 2.0 * rounded, pos + 3.0 * rounded };
        double e[lanes] { env, env * multiplier, env * m2, env * m3 };
        const auto start = i;
        auto last = pos; // the last lane's position in the last group rendered

        for (; end - i >= lanes && p[lanes - 1] < stop && e[lanes - 1] >= endLevel; i += lanes)
        {
            last = p[lanes - 1];
            for (int j = 0; j < lanes; ++j)
            {
                const auto index = (int) p[j];
                const auto frac = (float) (p[j] - (double) index);
                const auto a = (float) x[index - origin];
                out[i + j] += (a + ((float) x[index - origin + 1] - a) * frac) * (float) (amp * e[j]);
                p[j] += groupStep;
                e[j] *= groupMultiplier;
            }
        }

        if (i > start)
            pos = last + step;
        env = e[0];
        return i;
    }

private:
    /** The smallest power of two above a positive, finite `x`. */
    static double nextPowerOfTwo (double x) noexcept
    {
        std::uint64_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        bits = ((bits >> 52) + 1) << 52;
        double result;
        std::memcpy (&result, &bits, sizeof result);
        return result;
    }

#if KELVO_VOICE_AVX2
    /** Whether this processor runs AVX2. */
    static const bool wide;

    /** renderPairs in AVX2 registers, eight samples a step: two groups of four lanes, the second
        one group on from the first, so positions and levels are those of renderPairs. At a step of
        at most 2, and while the reads stay below `held`, the samples are read as runs of eight
        from which each lane picks its own, instead of pair by pair. */
    static int renderEights (const float* x, int origin, int held, double stop, double endLevel, double step, double rounded, double m1,
                             double m2, double m3, double groupStep, double groupMultiplier, double amp,
                             double& pos, double& env, float* out, int i, int end) noexcept;
#endif

#if KELVO_VOICE_SSE2
    /** x[i0], x[i0 + 1], x[i1], x[i1 + 1]. The indices are never negative: unsigned, they widen
        to addresses at no cost. */
    static __m128 pairs (const float* x, unsigned i0, unsigned i1) noexcept
    {
        const auto low = _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (x + i0))); // no alignment needed
        return _mm_loadh_pi (low, reinterpret_cast<const __m64*> (x + i1));
    }

    /** The same operations as the portable loop, in SSE2 registers (lanes 0-1 and 2-3). */
    static int renderPairs (const float* x, int origin, double stop, double endLevel, double step, double rounded, double m1,
                            double m2, double m3, double groupStep, double groupMultiplier, double amp,
                            double& pos, double& env, float* out, int i, int end) noexcept
    {
        auto p01 = _mm_set_pd (pos + rounded, pos);
        auto p23 = _mm_set_pd (pos + 3.0 * rounded, pos + 2.0 * rounded);
        auto last = p23;
        const auto start = i;
        auto e01 = _mm_set_pd (env * m1, env);
        auto e23 = _mm_set_pd (env * m3, env * m2);
        const auto advance = _mm_set1_pd (groupStep);
        const auto fall = _mm_set1_pd (groupMultiplier);
        const auto gain = _mm_set1_pd (amp);
        const auto stops = _mm_set1_pd (stop);
        const auto floors = _mm_set1_pd (endLevel);
        const auto first = _mm_set1_epi32 (origin);

        for (; end - i >= lanes; i += lanes)
        {
            // Lane 3: its position below the stop and its level at the end level or above.
            const auto ok = _mm_and_pd (_mm_cmplt_pd (p23, stops), _mm_cmpge_pd (e23, floors));
            if ((_mm_movemask_pd (ok) & 2) == 0)
                break;

            const auto i01 = _mm_cvttpd_epi32 (p01);
            const auto i23 = _mm_cvttpd_epi32 (p23);
            const auto f01 = _mm_cvtpd_ps (_mm_sub_pd (p01, _mm_cvtepi32_pd (i01)));
            const auto f23 = _mm_cvtpd_ps (_mm_sub_pd (p23, _mm_cvtepi32_pd (i23)));
            const auto frac = _mm_movelh_ps (f01, f23);

            const auto j01 = _mm_sub_epi32 (i01, first);
            const auto j23 = _mm_sub_epi32 (i23, first);
            const auto q01 = pairs (x, (unsigned) _mm_cvtsi128_si32 (j01), (unsigned) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (j01, 1)));
            const auto q23 = pairs (x, (unsigned) _mm_cvtsi128_si32 (j23), (unsigned) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (j23, 1)));
            const auto a = _mm_shuffle_ps (q01, q23, _MM_SHUFFLE (2, 0, 2, 0));
            const auto b = _mm_shuffle_ps (q01, q23, _MM_SHUFFLE (3, 1, 3, 1));
            const auto value = _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), frac));

            const auto level = _mm_movelh_ps (_mm_cvtpd_ps (_mm_mul_pd (gain, e01)), _mm_cvtpd_ps (_mm_mul_pd (gain, e23)));
            _mm_storeu_ps (out + i, _mm_add_ps (_mm_loadu_ps (out + i), _mm_mul_ps (value, level)));

            last = p23;
            p01 = _mm_add_pd (p01, advance);
            p23 = _mm_add_pd (p23, advance);
            e01 = _mm_mul_pd (e01, fall);
            e23 = _mm_mul_pd (e23, fall);
        }

        if (i > start)
            pos = _mm_cvtsd_f64 (_mm_unpackhi_pd (last, last)) + step;
        env = _mm_cvtsd_f64 (e01);
        return i;
    }
#endif
};

} // namespace kelvo
