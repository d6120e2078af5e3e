#include "core/Processor.h"
#include "editor/Editor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace kelvo;

namespace
{
    // JUCE installs its X error handlers only for applications; marking this test program as one
    // lets real windows open and close on a display without a window manager, as in a host.
    juce::JUCEApplicationBase* noApplication() { return nullptr; }
    const bool markedAsApplication = [] { juce::JUCEApplicationBase::createInstance = &noApplication; return true; }();
}

TEST (EditorWindow, OpensAndClosesRepeatedlyWhileAudioRuns)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display";
    ASSERT_TRUE (markedAsApplication);

    Processor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.startTransport();

    std::atomic<bool> done { false }, unclean { false };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (! done)
        {
            processor.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    unclean = unclean || ! std::isfinite (buffer.getSample (c, i));
        }
    });

    for (int i = 0; i < 12; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        EXPECT_NE (editor->getPeer(), nullptr);
        editor->repaint();
        editor->removeFromDesktop();
    }

    done = true;
    audio.join();
    EXPECT_FALSE (unclean);
}
