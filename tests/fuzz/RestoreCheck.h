#pragma once

// The property the state reader must keep on any input, shared by the restore fuzzer and the
// corpus replay in the core tests.

#include "core/Processor.h"

#include <cmath>

namespace kelvo::fuzzing
{
inline juce::MemoryBlock stateOf (Processor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

/** Empty when every parameter holds a finite value inside its range, else the first offender. */
inline juce::String checkParameters (Processor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        const auto plain = ranged->convertFrom0to1 (ranged->getValue());
        const auto& range = ranged->getNormalisableRange();
        if (! std::isfinite (plain) || plain < range.start || plain > range.end)
            return ranged->paramID + " holds " + juce::String (plain);
    }
    return {};
}

/** Restores `data` into `processor`, whose state bytes are `baseline`, and leaves it holding
    `baseline` again. Empty when the reader behaved: a refused input changed nothing; an accepted
    one left every parameter finite and in range, and the state then written reads back to the
    very same bytes. Otherwise says what went wrong. */
inline juce::String checkRestore (Processor& processor, const juce::MemoryBlock& baseline, const void* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return {};

    if (! processor.restore (data, (int) size))
        return stateOf (processor) == baseline ? juce::String() : "a refused state changed the processor";

    juce::String problem = checkParameters (processor);

    const auto written = stateOf (processor);
    if (problem.isEmpty() && ! processor.restore (written.getData(), (int) written.getSize()))
        problem = "a state the processor wrote was refused";
    else if (problem.isEmpty() && stateOf (processor) != written)
        problem = "a state the processor wrote read back differently";

    if (! processor.restore (baseline.getData(), (int) baseline.getSize()) || stateOf (processor) != baseline)
        problem << (problem.isEmpty() ? "" : "; ") << "the baseline state did not come back";

    return problem;
}

} // namespace kelvo::fuzzing
