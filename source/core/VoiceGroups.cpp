#include "VoiceGroups.h"

#if KELVO_VOICE_AVX2
 #include <immintrin.h>

 #define KELVO_AVX2 __attribute__ ((target ("avx2")))

namespace kelvo
{
const bool VoiceGroups::wide = __builtin_cpu_supports ("avx2");

namespace
{
    /** x[i0], x[i0 + 1], x[i1], x[i1 + 1]. The indices are never negative: unsigned, they widen
        to addresses at no cost. */
    KELVO_AVX2 inline __m128 pairs (const float* x, unsigned i0, unsigned i1) noexcept
    {
        const auto low = _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (x + i0))); // no alignment needed
        return _mm_loadh_pi (low, reinterpret_cast<const __m64*> (x + i1));
    }

    /** The two samples that each of eight lanes interpolates between, for the lanes' whole
        indices `iA` (lanes 0-3) and `iB` (lanes 4-7); `x` holds the variant from `origin`.

        With a window (the step at most `window / 8`), the eight lanes' samples lie within
        `window + 1` samples from lane 0's index: they are read as whole runs of eight and each
        lane picks its own from the run. Otherwise each lane's pair is read on its own. */
    template <int window>
    KELVO_AVX2 inline void fetch (const float* x, int origin, __m128i iA, __m128i iB, __m256& a, __m256& b) noexcept
    {
        if constexpr (window == 0)
        {
            iA = _mm_sub_epi32 (iA, _mm_set1_epi32 (origin));
            iB = _mm_sub_epi32 (iB, _mm_set1_epi32 (origin));
 #define KELVO_LANE(indices, lane) ((unsigned) _mm_extract_epi32 (indices, lane))
            const auto q01 = _mm256_insertf128_ps (_mm256_castps128_ps256 (pairs (x, KELVO_LANE (iA, 0), KELVO_LANE (iA, 1))),
                                                   pairs (x, KELVO_LANE (iB, 0), KELVO_LANE (iB, 1)), 1);
            const auto q23 = _mm256_insertf128_ps (_mm256_castps128_ps256 (pairs (x, KELVO_LANE (iA, 2), KELVO_LANE (iA, 3))),
                                                   pairs (x, KELVO_LANE (iB, 2), KELVO_LANE (iB, 3)), 1);
 #undef KELVO_LANE
            a = _mm256_shuffle_ps (q01, q23, _MM_SHUFFLE (2, 0, 2, 0));
            b = _mm256_shuffle_ps (q01, q23, _MM_SHUFFLE (3, 1, 3, 1));
        }
        else
        {
            static_assert (window == 8 || window == 16);
            const auto indices = _mm256_inserti128_si256 (_mm256_castsi128_si256 (iA), iB, 1);
            const auto offsets = _mm256_sub_epi32 (indices, _mm256_broadcastd_epi32 (iA));
            const auto* run = x + (unsigned) (_mm_cvtsi128_si32 (iA) - origin);

            // A permute picks by the low three bits of each offset: from the first run of eight,
            // and with a window of 16 from the second where the offset is 8 or more.
            a = _mm256_permutevar8x32_ps (_mm256_loadu_ps (run), offsets);
            b = _mm256_permutevar8x32_ps (_mm256_loadu_ps (run + 1), offsets);
            if constexpr (window == 16)
            {
                const auto second = _mm256_castsi256_ps (_mm256_cmpgt_epi32 (offsets, _mm256_set1_epi32 (7)));
                a = _mm256_blendv_ps (a, _mm256_permutevar8x32_ps (_mm256_loadu_ps (run + 8), offsets), second);
                b = _mm256_blendv_ps (b, _mm256_permutevar8x32_ps (_mm256_loadu_ps (run + 9), offsets), second);
            }
        }
    }

    /** The eight lanes' running state: positions and levels of lanes 0-3 (the next group's
        first four), and the last lane's position in the last group rendered. */
    struct Lanes
    {
        __m256d p, e, last;
    };

    /** What moves the lanes on: a group's step and multiplier, and the voice's gain. */
    struct Steps
    {
        __m256d advance, fall, gain;
    };

    /** One group of eight samples into out[0, 8) from the lanes' state, which moves on a group. */
    template <int window>
    KELVO_AVX2 inline void group (const float* x, int origin, const Steps& steps, Lanes& lanes, float* out) noexcept
    {
        const auto pA = lanes.p, eA = lanes.e;
        const auto pB = _mm256_add_pd (pA, steps.advance);
        const auto eB = _mm256_mul_pd (eA, steps.fall);

        const auto iA = _mm256_cvttpd_epi32 (pA);
        const auto iB = _mm256_cvttpd_epi32 (pB);
        const auto fA = _mm256_cvtpd_ps (_mm256_sub_pd (pA, _mm256_cvtepi32_pd (iA)));
        const auto fB = _mm256_cvtpd_ps (_mm256_sub_pd (pB, _mm256_cvtepi32_pd (iB)));
        const auto frac = _mm256_insertf128_ps (_mm256_castps128_ps256 (fA), fB, 1);

        __m256 a, b;
        fetch<window> (x, origin, iA, iB, a, b);
        const auto value = _mm256_add_ps (a, _mm256_mul_ps (_mm256_sub_ps (b, a), frac));

        const auto levelA = _mm256_cvtpd_ps (_mm256_mul_pd (steps.gain, eA));
        const auto levelB = _mm256_cvtpd_ps (_mm256_mul_pd (steps.gain, eB));
        const auto level = _mm256_insertf128_ps (_mm256_castps128_ps256 (levelA), levelB, 1);
        _mm256_storeu_ps (out, _mm256_add_ps (_mm256_loadu_ps (out), _mm256_mul_ps (value, level)));

        lanes = { _mm256_add_pd (pB, steps.advance), _mm256_mul_pd (eB, steps.fall), pB };
    }

    /** Whether lane 3 of `p` is below `stops` and lane 3 of `e` at or above `floors`. */
    KELVO_AVX2 inline bool inside (__m256d p, __m256d e, __m256d stops, __m256d floors) noexcept
    {
        const auto ok = _mm256_and_pd (_mm256_cmp_pd (p, stops, _CMP_LT_OQ), _mm256_cmp_pd (e, floors, _CMP_GE_OQ));
        return (_mm256_movemask_pd (ok) & 8) != 0;
    }

    /** Groups of eight samples while the last lane stays below `stop` and at or above the end
        level; returns the index it stopped at. */
    template <int window>
    KELVO_AVX2 inline int eights (const float* x, int origin, double stop, double endLevel, double groupStep,
                                  double groupMultiplier, double amp, Lanes& lanes, float* out, int i, int end) noexcept
    {
        const Steps steps { _mm256_set1_pd (groupStep), _mm256_set1_pd (groupMultiplier), _mm256_set1_pd (amp) };
        const auto stops = _mm256_set1_pd (stop);
        const auto floors = _mm256_set1_pd (endLevel);
        auto groups = (end - i) / (2 * VoiceGroups::lanes);

        // Runs of `run` groups checked once, ahead: by the last lane of the run's last group, whose
        // position is an exact multiple of the step on (or beyond the power of two, and then
        // beyond the stop), and whose level, a product falling with every group, is compared with
        // a margin far wider than its rounding.
        constexpr int run = 4;
        const auto runAdvance = _mm256_set1_pd ((2 * run - 1) * groupStep);
        const auto m2 = groupMultiplier * groupMultiplier, m4 = m2 * m2;
        const auto runFall = _mm256_set1_pd (m4 * m2 * groupMultiplier);
        const auto runFloors = _mm256_set1_pd (endLevel * (1.0 + 1e-9));
        for (; groups >= run; groups -= run)
        {
            if (! inside (_mm256_add_pd (lanes.p, runAdvance), _mm256_mul_pd (lanes.e, runFall), stops, runFloors))
                break;
            for (int g = 0; g < run; ++g, i += 2 * VoiceGroups::lanes)
                group<window> (x, origin, steps, lanes, out + i);
        }

        // Then group by group, each checked by its last lane.
        for (; groups > 0; --groups, i += 2 * VoiceGroups::lanes)
        {
            if (! inside (_mm256_add_pd (lanes.p, steps.advance), _mm256_mul_pd (lanes.e, steps.fall), stops, floors))
                break;
            group<window> (x, origin, steps, lanes, out + i);
        }
        return i;
    }
} // namespace

KELVO_AVX2
int VoiceGroups::renderEights (const float* x, int origin, int held, double stop, double endLevel, double step, double rounded,
                               double m1, double m2, double m3, double groupStep, double groupMultiplier, double amp,
                               double& pos, double& env, float* out, int i, int end) noexcept
{
    Lanes state { _mm256_set_pd (pos + 3.0 * rounded, pos + 2.0 * rounded, pos + rounded, pos),
                  _mm256_set_pd (env * m3, env * m2, env * m1, env), {} };
    state.last = state.p;
    const auto start = i;

    // Read in runs of eight where the step allows it and the runs stay inside `x`, then pair by
    // pair up to the stop.
    const auto window = rounded <= 1.0 ? 8 : rounded <= 2.0 ? 16 : 0;
    const auto runStop = std::min (stop, (double) (held - window - 1));
    if (window == 8)
        i = eights<8> (x, origin, runStop, endLevel, groupStep, groupMultiplier, amp, state, out, i, end);
    else if (window == 16)
        i = eights<16> (x, origin, runStop, endLevel, groupStep, groupMultiplier, amp, state, out, i, end);
    i = eights<0> (x, origin, stop, endLevel, groupStep, groupMultiplier, amp, state, out, i, end);

    // One group of four more where it fits, so that groups stop where renderPairs would stop them
    // and the levels carried on are the same.
    const auto pA = state.p, eA = state.e;
    const auto ok = _mm256_and_pd (_mm256_cmp_pd (pA, _mm256_set1_pd (stop), _CMP_LT_OQ),
                                   _mm256_cmp_pd (eA, _mm256_set1_pd (endLevel), _CMP_GE_OQ));
    if (end - i >= lanes && (_mm256_movemask_pd (ok) & 8) != 0)
    {
        const auto iA = _mm256_cvttpd_epi32 (pA);
        const auto frac = _mm256_cvtpd_ps (_mm256_sub_pd (pA, _mm256_cvtepi32_pd (iA)));
        const auto jA = _mm_sub_epi32 (iA, _mm_set1_epi32 (origin));
        const auto q01 = pairs (x, (unsigned) _mm_extract_epi32 (jA, 0), (unsigned) _mm_extract_epi32 (jA, 1));
        const auto q23 = pairs (x, (unsigned) _mm_extract_epi32 (jA, 2), (unsigned) _mm_extract_epi32 (jA, 3));
        const auto a = _mm_shuffle_ps (q01, q23, _MM_SHUFFLE (2, 0, 2, 0));
        const auto b = _mm_shuffle_ps (q01, q23, _MM_SHUFFLE (3, 1, 3, 1));
        const auto value = _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), frac));
        const auto level = _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_set1_pd (amp), eA));
        _mm_storeu_ps (out + i, _mm_add_ps (_mm_loadu_ps (out + i), _mm_mul_ps (value, level)));

        state.last = pA;
        state.p = _mm256_add_pd (pA, _mm256_set1_pd (groupStep));
        state.e = _mm256_mul_pd (eA, _mm256_set1_pd (groupMultiplier));
        i += VoiceGroups::lanes;
    }

    if (i > start)
    {
        const auto high = _mm256_extractf128_pd (state.last, 1);
        pos = _mm_cvtsd_f64 (_mm_unpackhi_pd (high, high)) + step;
    }
    env = _mm256_cvtsd_f64 (state.e);
    return i;
}

} // namespace kelvo
#endif
