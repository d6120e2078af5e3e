#pragma once

#include "core/Parameters.h"
#include "effects/EffectSettings.h"

#include <array>
#include <atomic>

namespace kelvo
{
/** The effect settings of one block, from the processor's cached raw parameter values ("bpm" is
    not an effect setting and is skipped); null pointers leave the defaults. */
EffectSettings readEffectSettings (const std::array<std::atomic<float>*, params::fxIds.size()>& fx,
                                   const std::atomic<float>* punch) noexcept;

} // namespace kelvo
