#include <JuceHeaders.h>
#include <gtest/gtest.h>

// Every test executable runs with JUCE initialised (message manager, timers, fonts), as a host
// process would have it.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
