/*
 * Applies punch, preview, master gain and soft clip to each sample, in that order. Two envelope
 * followers, one fast and one slow, track the louder channel, and the gap between them marks an
 * attack. One gain serves both channels, so punch does not shift the stereo image.
 */
#include "MasterStage.h"

#include <algorithm>

namespace kelvo
{
namespace
{
    constexpr float punchOffset = 0.003f;

    // The share of the remaining distance covered per sample, for a time constant in milliseconds:
    // 14 ms at 48 kHz is 672 samples, giving about 0.0015.
    float followerCoefficient (double milliseconds, double sampleRate)
    {
        return (float) (1.0 - std::exp (-1000.0 / (milliseconds * sampleRate)));
    }
}

void MasterStage::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    fast.attack = followerCoefficient (0.35, sampleRate);
    fast.release = followerCoefficient (14.0, sampleRate);
    slow.attack = followerCoefficient (19.0, sampleRate);
    slow.release = followerCoefficient (85.0, sampleRate);

    const int rampLength = (int) std::floor (0.012 * sampleRate);
    gain.setLength (rampLength);
    punch.setLength (rampLength);
    reset();
}

void MasterStage::reset() noexcept
{
    fast.level = slow.level = 0.0f;
    gain.finish();
    punch.finish();
    jumpNext = true;
}

void MasterStage::set (float masterDecibels, float punchPercent) noexcept
{
    const float linear = masterDecibels <= -100.0f ? 0.0f : std::pow (10.0f, masterDecibels / 20.0f);
    const float amount = std::clamp (punchPercent / 100.0f, -1.0f, 1.0f);

    if (jumpNext)
    {
        gain.jumpTo (linear);
        punch.jumpTo (amount);
    }
    else
    {
        gain.setTarget (linear);
        punch.setTarget (amount);
    }
    jumpNext = false;
}

void MasterStage::process (const float* left, const float* right, const float* preview,
                           float* outLeft, float* outRight, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        float l = left[i], r = right[i];

        const float amount = punch.next();
        if (amount != 0.0f || punch.isRamping())
        {
            const float m = std::max (std::abs (l), std::abs (r));
            fast.follow (m);
            slow.follow (m);
            // With fast at 0.5 and slow at 0.2 this is 0.3 / 0.503, about 0.6: full punch gives a
            // gain near 1.8, full negative punch near 0.46. The offset keeps the divisor above
            // zero in silence.
            const float transient = std::max (fast.level - slow.level, 0.0f) / (fast.level + punchOffset);
            const float g = 1.0f + transient * amount * (amount > 0.0f ? 1.35f : 0.9f);
            l *= g;
            r *= g;
        }

        // Added after the followers, so a preview neither triggers punch nor is shaped by it.
        if (preview != nullptr)
        {
            l += preview[i];
            r += preview[i];
        }

        const float master = gain.next();
        outLeft[i] = softClip (l * master);
        outRight[i] = softClip (r * master);
    }
}

void MasterStage::skip (int count) noexcept
{
    // Silence multiplies the level by (1 - release) per sample, so one power covers the whole
    // stretch.
    fast.level = settled (fast.level * std::pow (1.0f - fast.release, (float) count));
    slow.level = settled (slow.level * std::pow (1.0f - slow.release, (float) count));
}

} // namespace kelvo
