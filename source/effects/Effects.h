#pragma once

// The send effects and the master bus: the buses the tracks' strips fill, the effect settings of
// a block, and the chain that turns the buses into the output (drive, echo, crusher, stereo
// delay, room, hall, master stage).

#include "effects/EffectSettings.h"
#include "effects/EffectsChain.h"
#include "effects/MixBuses.h"
