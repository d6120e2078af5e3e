/*
 * A reverb of four delay lines that feed each other. Each sample reads all four lines, damps what
 * was read, mixes it and writes it back with new input, while delay lengths and feedback gains
 * glide towards the values from set. The lines share one length and one write position, and
 * prepare must size them before anything else runs.
 */
#include "Room.h"

#include "effects/DelayRead.h"
#include "effects/StateFloor.h"

#include <algorithm>
#include <cmath>

namespace kelvo
{
namespace
{
    constexpr double baseDelaySeconds[Room::lineCount] { 0.0297, 0.0371, 0.0411, 0.0533 };
    constexpr float inputGain = 0.36f, dampingCoefficient = 0.62f, outputGain = 0.7f;
    constexpr float defaultSize = 55.0f, defaultDecay = 1.15f;
}

void Room::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // The longest delay is 0.0533 s times 1.92 at full size, about 0.102 s, so 0.12 s holds every
    // setting.
    length = (int) std::ceil (0.12 * sampleRate) + 3;
    for (auto& line : lines)
        line.assign ((size_t) length, 0.0f);

    for (auto& d : delays)
        d.setLength ((int) std::floor (0.08 * sampleRate));
    for (auto& g : gains)
        g.setLength ((int) std::floor (0.05 * sampleRate));

    // Values that differ from the defaults force set past its early return, so the delays are
    // worked out again for the new rate.
    lastSize = lastDecay = -1.0f;
    set (defaultSize, defaultDecay, true);
    reset();
}

void Room::reset() noexcept
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    damping.fill (0.0f);
    writeIndex = 0;
}

void Room::set (float size, float decaySeconds, bool jump) noexcept
{
    if (size == lastSize && decaySeconds == lastDecay)
        return;

    lastSize = size;
    lastDecay = decaySeconds;

    // Scales the delays from 0.46 at size 0 to 1.92 at size 100; the default 55 gives 1.263.
    const double factor = 0.46 + 0.0146 * std::clamp ((double) size, 0.0, 100.0);
    const double decay = std::max (0.01, (double) decaySeconds);

    for (int i = 0; i < lineCount; ++i)
    {
        const double seconds = baseDelaySeconds[i] * factor;
        const double samples = std::clamp (seconds * sampleRate, 1.0, (double) (length - 2));
        // Chosen so that the sound falls to a thousandth (-60 dB) after the decay time: a 0.05 s
        // line with a 1 s decay gets about 0.708, and 20 passes of that make 0.001. Longer lines
        // get lower gains, so all four fade at the same pace.
        const auto gain = (float) std::pow (0.001, seconds / decay);

        if (jump)
        {
            delays[(size_t) i].jumpTo (samples);
            gains[(size_t) i].jumpTo (gain);
        }
        else
        {
            delays[(size_t) i].setTarget (samples);
            gains[(size_t) i].setTarget (gain);
        }
    }
}

void Room::processStereo (float* left, float* right, int count) noexcept
{
    float* line0 = lines[0].data();
    float* line1 = lines[1].data();
    float* line2 = lines[2].data();
    float* line3 = lines[3].data();

    for (int n = 0; n < count; ++n)
    {
        float read[lineCount];
        float g[lineCount];
        for (int i = 0; i < lineCount; ++i)
        {
            const double delay = delays[(size_t) i].next();
            g[i] = gains[(size_t) i].next();
            const float r = readDelayed (lines[(size_t) i].data(), length, writeIndex, delay);
            // A one-pole low-pass inside the loop, so high frequencies lose more on each pass.
            damping[(size_t) i] = settled (damping[(size_t) i] + (r - damping[(size_t) i]) * dampingCoefficient);
            read[i] = damping[(size_t) i];
        }

        // Sums and differences for the feedback mix below. Together with the factor 0.5 they
        // spread the four signals without changing their total energy, so only the gains and the
        // damping make the tail decay.
        const float a = read[0] + read[1], b = read[2] + read[3];
        const float c = read[0] - read[1], e = read[2] - read[3];
        const float inLeft = left[n] * inputGain, inRight = right[n] * inputGain;

        line0[writeIndex] = g[0] * 0.5f * (a + b) + inLeft;
        line1[writeIndex] = g[1] * 0.5f * (c + e) + inRight;
        line2[writeIndex] = g[2] * 0.5f * (a - b) + inLeft;
        line3[writeIndex] = g[3] * 0.5f * (c - e) - inRight;

        left[n] = (read[0] + read[2] - read[3]) * outputGain;
        right[n] = (read[1] - read[2] - read[3]) * outputGain;

        if (++writeIndex == length)
            writeIndex = 0;
    }
}

void Room::advanceEmpty (int count) noexcept
{
    for (auto& d : delays)
        d.advance (count);
    for (auto& g : gains)
        g.advance (count);
    // Wraps as single steps would: with a length of 5763, position 5700 plus 256 lands on 193.
    // Nothing is written to the lines, so they should already be silent.
    writeIndex = (int) (((long long) writeIndex + count) % length);
}

} // namespace kelvo
