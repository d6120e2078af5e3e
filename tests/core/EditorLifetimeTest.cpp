#include "RenderThread.h"
#include "core/Processor.h"
#include "editor/Editor.h"
#include "surface/MessagePump.h"
#include "surface/Surface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// The editor comes and goes many times while the processor lives and its audio runs: built, laid out,
// refreshed from the processor and destroyed, against an audio thread and edits from the message
// thread. This executable is the one the thread sanitizer tree builds, so this is where races
// between the editor and the audio thread show.

using namespace kelvo;

namespace
{
    juce::JUCEApplicationBase* noApplication() { return nullptr; }
}

TEST (EditorLifetime, OpenedAndClosedTwentyTimesWhileAudioRuns)
{
    // With a display the window also goes on the desktop, so the surface's timer refreshes it.
    const bool display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
    if (display) // JUCE installs its X error handlers only for applications
        juce::JUCEApplicationBase::createInstance = &noApplication;

    Processor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.startTransport();

    kelvo::testing::RenderThread audio (processor, [] (juce::MidiBuffer& midi, int b)
    {
        if (b % 6 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (10, 36 + b % 16, (juce::uint8) 110), 0);
    });

    const Surface::View views[] { Surface::View::steps, Surface::View::midi, Surface::View::pad, Surface::View::audio };
    for (int i = 0; i < 20; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditor());
        auto* editor = dynamic_cast<Editor*> (window.get());
        ASSERT_NE (editor, nullptr);
        if (display)
        {
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
        }

        // What a user and a host do meanwhile: switch views, open the overlays, edit, change
        // programs and the transport, resize.
        editor->getSurface().showView (views[i % 4]);
        if (i % 5 == 2)
            processor.setCurrentProgram ((i * 37) % processor.getNumPrograms());
        processor.change ([i] (Sequence& s) { s.swing = i; }, false);
        if (i % 3 == 0)
            processor.stopTransport();
        else
            processor.startTransport();
        editor->setSize (i % 2 == 0 ? Editor::minimumWidth : Editor::maximumWidth,
                         i % 2 == 0 ? Editor::minimumHeight : Editor::maximumHeight);
        editor->getSurface().sync();
        if (i % 10 == 0)
            editor->setAboutVisible (true);
        else if (i % 4 == 1)
            editor->browse(); // the groove browser, with its own processor for auditions

        kelvo::testing::pumpMessages (i % 5 == 0 ? 100 : 10);
        EXPECT_EQ (editor->getSurface().sequence.swing, i);
    }

    audio.stop();
    EXPECT_FALSE (audio.unclean);
    EXPECT_GT (audio.blocks.load(), 0);
}
