#pragma once

#include "effects/LinearRamp.h"
#include "effects/StateFloor.h"

#include <cmath>

namespace kelvo
{
/** The last stage before the output: transient "punch" (two envelope followers whose difference
    lifts or softens attacks), the browser preview, the master gain and a soft clipper that keeps
    every sample below 0.999. */
class MasterStage
{
public:
    /** Follower coefficients and ramp lengths; the next `set` jumps to its values. */
    void prepare (double sampleRate) noexcept;

    /** Clears the followers; settings stay, and the next `set` jumps to its values. */
    void reset() noexcept;

    /** Per block: master level in decibels (-100 or below is silence), punch in percent. */
    void set (float masterDecibels, float punchPercent) noexcept;

    /** `count` samples of the mixed signal through punch, preview (mono, added to both channels;
        may be null), master gain and soft clip. */
    void process (const float* left, const float* right, const float* preview,
                  float* outLeft, float* outRight, int count) noexcept;

    /** The idle path: the followers fall as they would over `count` silent samples. */
    void skip (int count) noexcept;

    /** The master gain (linear) where its ramp stands now. */
    float currentGain() const noexcept { return gain.value(); }

    /** True when neither the master gain nor the punch amount is moving. */
    bool isSteady() const noexcept { return ! gain.isRamping() && ! punch.isRamping(); }

    /** The soft clipper: untouched up to 0.8, then a tanh knee that approaches 0.999. */
    static float softClip (float x) noexcept
    {
        const float magnitude = std::abs (x);
        if (! (magnitude > knee))
            return x;
        return std::copysign (knee + range * std::tanh ((magnitude - knee) / range), x);
    }

    static constexpr float knee = 0.8f, range = 0.199f;

private:
    struct Follower
    {
        float level = 0.0f, attack = 0.0f, release = 0.0f;

        void follow (float m) noexcept { level = settled (level + (m - level) * (m > level ? attack : release)); }
    };

    double sampleRate = 48000.0;
    LinearRamp<float> gain, punch;
    bool jumpNext = true;
    Follower fast, slow;
};

} // namespace kelvo
