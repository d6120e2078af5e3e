/*
 * Runs two equal ramps side by side, one filled in a single call and one stepped sample by sample,
 * and demands bit-equal values and the same state afterwards.
 */
#include "effects/LinearRamp.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelvo;

TEST (LinearRamp, AFilledStretchHoldsTheValuesOfSingleSteps)
{
    struct Case { const char* name; int length; float from, to; int first, count; };
    // In the second case 88 of the 288 steps remain after the first 200, so the fill of 256
    // crosses the end and holds 0.25 from there.
    const std::vector<Case> cases {
        { "inside the ramp", 288, 0.0f, 1.0f, 0, 100 },
        { "across its end", 288, 1.0f, 0.25f, 200, 256 },
        { "after its end", 16, 0.5f, 2.0f, 40, 8 },
        { "no ramp", 0, 0.0f, 0.7f, 0, 33 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LinearRamp<float> stepped, filled;
        for (auto* ramp : { &stepped, &filled })
        {
            ramp->setLength (c.length);
            ramp->jumpTo (c.from);
            ramp->setTarget (c.to);
            ramp->advance (c.first);
        }

        std::vector<float> values ((size_t) c.count);
        filled.fill (values.data(), c.count);
        for (int i = 0; i < c.count; ++i)
            ASSERT_EQ (values[(size_t) i], stepped.next()) << i;
        EXPECT_EQ (filled.value(), stepped.value());
        EXPECT_EQ (filled.isRamping(), stepped.isRamping());
    }
}
