#include "PlaybackRig.h"
#include "ProcessorTestAccess.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

// After the last sound has died away the output must become exact zeros and the engine must go
// back to its idle path: a state left circulating at the bottom of the float range (flushed to
// zero on the audio thread) would otherwise keep every effect running for ever.
TEST (TailSilence, AHitThroughTheDefaultSendsEndsInExactSilenceAndTheIdlePath)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (float tone : { 0.0f, 12.0f, 30.0f, 62.0f, 100.0f })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, tone " + juce::String (tone));
            Rig rig (rate, 512);
            rig.processor->setParam ("driveMix", 18.0f); // the defaults, which the rig turns off
            rig.processor->setParam ("roomMix", 13.0f);
            rig.processor->setParam ("tone", tone);
            rig.render (512);
            rig.processor->playPad (0, 127);

            const auto tail = (int) (rig.processor->getTailLengthSeconds() * rate);
            rig.render (tail, 512);
            EXPECT_TRUE (ProcessorTestAccess::effects (*rig.processor).isIdle()) << "idle within the tail";

            const auto from = rig.left.size();
            rig.render (4096, 512);
            size_t nonZero = 0;
            for (size_t i = from; i < rig.left.size(); ++i)
                nonZero += rig.left[i] != 0.0f || rig.right[i] != 0.0f;
            EXPECT_EQ (nonZero, 0u) << "e.g. " << rig.left.back();
            EXPECT_TRUE (ProcessorTestAccess::effects (*rig.processor).isIdle());
        }
}
