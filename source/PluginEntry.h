#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kelvo
{
/** Makes the processor of one of the two plug-ins (the host owns it): the single-output one, or
    with `multiOutput` the one with 15 more outputs. Each plug-in binary's entry point calls it. */
juce::AudioProcessor* makePlugin (bool multiOutput);
}
