/*
 * Runs the library reverb on the hall's send in place, and only while there is a reason to. Input,
 * a ringing tail or a recent change of settings keeps it going; once all three are gone its memory
 * is cleared and process returns early.
 */
#include "Hall.h"

namespace kelvo
{
juce::Reverb::Parameters Hall::parametersFor (float sizePercent, float dampingPercent) const noexcept
{
    juce::Reverb::Parameters p;
    p.roomSize = juce::jlimit (0.0f, 1.0f, sizePercent / 100.0f);
    p.damping = juce::jlimit (0.0f, 1.0f, dampingPercent / 100.0f);
    p.wetLevel = 0.33f;
    p.dryLevel = 0.4f;
    p.width = 1.0f;
    p.freezeMode = 0.0f;
    return p;
}

void Hall::prepare (double sampleRate)
{
    // The settings go in before the rate, whose reset makes the reverb start at them.
    reverb.setParameters (parametersFor (lastSize, lastDamping));
    reverb.setSampleRate (sampleRate);
    reverb.reset();
    tail.prepare (sampleRate);
    // At 48 kHz this is 481 samples, one more than the 10 ms the reverb's smoothing takes.
    settleSamples = (int) std::ceil (0.01 * sampleRate) + 1;
    postChange = 0;
}

void Hall::reset() noexcept
{
    reverb.reset();
    tail.reset();
    postChange = 0;
}

void Hall::set (float sizePercent, float dampingPercent) noexcept
{
    // Without this return the call made for every block would restart the countdown, and the hall
    // would never go idle.
    if (sizePercent == lastSize && dampingPercent == lastDamping)
        return;

    lastSize = sizePercent;
    lastDamping = dampingPercent;
    reverb.setParameters (parametersFor (sizePercent, dampingPercent));
    postChange = settleSamples;
}

void Hall::process (float* left, float* right, int count) noexcept
{
    // Taken before the reverb overwrites the send with its output.
    const bool inputSilent = isSilent (left, right, count);
    if (inputSilent && ! isActive())
        return;

    reverb.processStereo (left, right, count);
    postChange = std::max (0, postChange - count);
    tail.observe (inputSilent, left, right, count);

    if (! isActive())
        reverb.reset(); // ends the circulating residue with the tail
}

} // namespace kelvo
