#pragma once

#include "core/Processor.h"

namespace kelvo::testing
{
/** A state both plug-ins read: three tracks of factory program 0's sounds, track 0 (the kick)
    routed to "Out 2", no drive or room, no punch, the master at 0 dB and the tracks at -12 dB:
    the master stage is then neutral (below the soft clip's knee), as it must be for the outputs
    to add up to the single output, since it applies to the main output alone. */
inline juce::MemoryBlock routedState()
{
    Processor p (true);
    p.change ([] (Sequence& s)
    {
        const auto lanes = s.lanes;
        s = Sequence();
        s.lanes = lanes;
        s.tracks = 3;
        s.outputs[0] = 1;
    }, true);
    for (const auto& [id, value] : { std::pair { "driveMix", 0.0f }, { "roomMix", 0.0f }, { "punch", 0.0f }, { "master", 0.0f },
                                     { "volume1", -12.0f }, { "volume2", -12.0f }, { "volume3", -12.0f } })
        p.setParam (id, value);
    juce::MemoryBlock state;
    p.getStateInformation (state);
    return state;
}
} // namespace kelvo::testing
