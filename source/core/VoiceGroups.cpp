#include "VoiceGroups.h"

#if KELVO_VOICE_AVX2
 #include <immintrin.h>

namespace kelvo
{
const bool VoiceGroups::wide = __builtin_cpu_supports ("avx2");

__attribute__ ((target ("avx2")))
int VoiceGroups::renderEights (const float* x, int origin, double stop, double endLevel, double step, double rounded, double m1,
                               double m2, double m3, double groupStep, double groupMultiplier, double amp,
                               double& pos, double& env, float* out, int i, int end) noexcept
{
    auto pA = _mm256_set_pd (pos + 3.0 * rounded, pos + 2.0 * rounded, pos + rounded, pos);
    auto last = pA;
    const auto start = i;
    auto eA = _mm256_set_pd (env * m3, env * m2, env * m1, env);
    const auto advance = _mm256_set1_pd (groupStep);
    const auto fall = _mm256_set1_pd (groupMultiplier);
    const auto gain = _mm256_set1_pd (amp);
    const auto stops = _mm256_set1_pd (stop);
    const auto floors = _mm256_set1_pd (endLevel);

    // Indices into x: never negative, so that they widen to addresses at no cost.
    const auto pairs = [x] (unsigned i0, unsigned i1)
    {
        const auto low = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (x + i0)));
        return _mm_loadh_pi (low, reinterpret_cast<const __m64*> (x + i1));
    };
    const auto first = _mm_set1_epi32 (origin);
 #define KELVO_LANE(indices, lane) ((unsigned) _mm_extract_epi32 (indices, lane))

    for (; end - i >= 2 * lanes; i += 2 * lanes)
    {
        const auto pB = _mm256_add_pd (pA, advance);
        const auto eB = _mm256_mul_pd (eA, fall);

        // The last lane of the second group: its position below the stop and its level at the end
        // level or above.
        const auto ok = _mm256_and_pd (_mm256_cmp_pd (pB, stops, _CMP_LT_OQ), _mm256_cmp_pd (eB, floors, _CMP_GE_OQ));
        if ((_mm256_movemask_pd (ok) & 8) == 0)
            break;

        const auto iA = _mm256_cvttpd_epi32 (pA);
        const auto iB = _mm256_cvttpd_epi32 (pB);
        const auto fA = _mm256_cvtpd_ps (_mm256_sub_pd (pA, _mm256_cvtepi32_pd (iA)));
        const auto fB = _mm256_cvtpd_ps (_mm256_sub_pd (pB, _mm256_cvtepi32_pd (iB)));
        const auto frac = _mm256_insertf128_ps (_mm256_castps128_ps256 (fA), fB, 1);

        const auto jA = _mm_sub_epi32 (iA, first);
        const auto jB = _mm_sub_epi32 (iB, first);
        const auto q01 = _mm256_insertf128_ps (_mm256_castps128_ps256 (pairs (KELVO_LANE (jA, 0), KELVO_LANE (jA, 1))), pairs (KELVO_LANE (jB, 0), KELVO_LANE (jB, 1)), 1);
        const auto q23 = _mm256_insertf128_ps (_mm256_castps128_ps256 (pairs (KELVO_LANE (jA, 2), KELVO_LANE (jA, 3))), pairs (KELVO_LANE (jB, 2), KELVO_LANE (jB, 3)), 1);
        const auto a = _mm256_shuffle_ps (q01, q23, _MM_SHUFFLE (2, 0, 2, 0));
        const auto b = _mm256_shuffle_ps (q01, q23, _MM_SHUFFLE (3, 1, 3, 1));
        const auto value = _mm256_add_ps (a, _mm256_mul_ps (_mm256_sub_ps (b, a), frac));

        const auto levelA = _mm256_cvtpd_ps (_mm256_mul_pd (gain, eA));
        const auto levelB = _mm256_cvtpd_ps (_mm256_mul_pd (gain, eB));
        const auto level = _mm256_insertf128_ps (_mm256_castps128_ps256 (levelA), levelB, 1);
        _mm256_storeu_ps (out + i, _mm256_add_ps (_mm256_loadu_ps (out + i), _mm256_mul_ps (value, level)));

        last = pB;
        pA = _mm256_add_pd (pB, advance);
        eA = _mm256_mul_pd (eB, fall);
    }

    // One group of four more where it fits, so that groups stop where renderPairs would stop them
    // and the levels carried on are the same.
    const auto ok = _mm256_and_pd (_mm256_cmp_pd (pA, stops, _CMP_LT_OQ), _mm256_cmp_pd (eA, floors, _CMP_GE_OQ));
    if (end - i >= lanes && (_mm256_movemask_pd (ok) & 8) != 0)
    {
        const auto iA = _mm256_cvttpd_epi32 (pA);
        const auto frac = _mm256_cvtpd_ps (_mm256_sub_pd (pA, _mm256_cvtepi32_pd (iA)));
        const auto jA = _mm_sub_epi32 (iA, first);
        const auto q01 = pairs (KELVO_LANE (jA, 0), KELVO_LANE (jA, 1));
        const auto q23 = pairs (KELVO_LANE (jA, 2), KELVO_LANE (jA, 3));
        const auto a = _mm_shuffle_ps (q01, q23, _MM_SHUFFLE (2, 0, 2, 0));
        const auto b = _mm_shuffle_ps (q01, q23, _MM_SHUFFLE (3, 1, 3, 1));
        const auto value = _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), frac));
        const auto level = _mm256_cvtpd_ps (_mm256_mul_pd (gain, eA));
        _mm_storeu_ps (out + i, _mm_add_ps (_mm_loadu_ps (out + i), _mm_mul_ps (value, level)));

        last = pA;
        pA = _mm256_add_pd (pA, advance);
        eA = _mm256_mul_pd (eA, fall);
        i += lanes;
    }

    if (i > start)
    {
        const auto high = _mm256_extractf128_pd (last, 1);
        pos = _mm_cvtsd_f64 (_mm_unpackhi_pd (high, high)) + step;
    }
    env = _mm256_cvtsd_f64 (eA);
    return i;
 #undef KELVO_LANE
}

} // namespace kelvo
#endif
