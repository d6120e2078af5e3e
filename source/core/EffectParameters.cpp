/*
 * Copies the raw parameter values into a plain EffectSettings, one atomic load per field, so that
 * the effects can work from fixed numbers while the parameters go on changing.
 */
#include "EffectParameters.h"

namespace kelvo
{
EffectSettings readEffectSettings (const std::array<std::atomic<float>*, params::fxIds.size()>& fx,
                                   const std::atomic<float>* punchValue) noexcept
{
    EffectSettings s;

    const auto take = [&fx] (params::Fx id, float& into)
    {
        // The id is the index, so `fx` must hold its pointers in the order of params::Fx. Relaxed
        // loads promise no order between values: of two parameters changed together, one may show
        // up here and the other only on the next call.
        if (const auto* value = fx[(size_t) id])
            into = value->load (std::memory_order_relaxed);
    };

    take (params::drive, s.drive);
    take (params::tone, s.tone);
    take (params::driveMix, s.driveMix);
    take (params::size, s.size);
    take (params::tail, s.tail);
    take (params::roomMix, s.roomMix);
    take (params::driveOn, s.driveOn);
    take (params::roomOn, s.roomOn);
    take (params::master, s.master);
    take (params::echoTime, s.echoTime);
    take (params::echoFeedback, s.echoFeedback);
    take (params::echoMix, s.echoMix);
    take (params::bits, s.bits);
    take (params::hold, s.hold);
    take (params::crushMix, s.crushMix);
    take (params::echoOn, s.echoOn);
    take (params::crushOn, s.crushOn);
    take (params::delayMs, s.delayMs);
    take (params::delayFeedback, s.delayFeedback);
    take (params::delayMix, s.delayMix);
    take (params::hallSize, s.hallSize);
    take (params::hallDamp, s.hallDamp);
    take (params::hallMix, s.hallMix);
    take (params::delayOn, s.delayOn);
    take (params::reverbOn, s.reverbOn);

    // Punch arrives through a pointer of its own, outside the `fx` array.
    if (punchValue != nullptr)
        s.punch = punchValue->load (std::memory_order_relaxed);

    return s;
}

} // namespace kelvo
