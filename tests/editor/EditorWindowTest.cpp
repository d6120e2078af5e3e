/*
 * Opens plugin editors as real desktop windows and checks how they behave around a running
 * processor. Windows are opened and closed while audio runs, the about overlay is shown and hidden
 * with the keyboard focus followed, and one processor's pattern change is watched across four
 * windows. Processors are declared before the editors made from them, so each editor is destroyed
 * first. Without a display each test skips itself.
 */
#include "core/Processor.h"
#include "editor/panels/AboutPanel.h"
#include "editor/Editor.h"
#include "surface/Surface.h"

#include "RenderThread.h"
#include "surface/MessagePump.h"

#include <gtest/gtest.h>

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

    kelvo::testing::RenderThread audio (processor);

    // The processor and the audio outlive all twelve editors; each editor leaves the desktop and
    // is then destroyed at the end of its round.
    for (int i = 0; i < 12; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        EXPECT_NE (editor->getPeer(), nullptr);
        editor->repaint();
        editor->removeFromDesktop();
    }

    EXPECT_TRUE (audio.waitForBlocks (1));
    // The flag is read only after the audio has been stopped.
    audio.stop();
    EXPECT_FALSE (audio.unclean);
}

TEST (EditorWindow, AboutOverlayTakesAndReturnsTheFocus)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display";

    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditor());
    auto& editor = *dynamic_cast<Editor*> (window.get());
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    editor.toFront (true);
    // The focus can only move inside a window that the window system has mapped and focused.
    auto& peer = *editor.getPeer();
    // The condition is polled, and every failed poll asks for the focus again, since a request
    // made before the window is mapped can be lost.
    ASSERT_TRUE (kelvo::testing::pumpUntil ([&peer]
    {
        if (! peer.isFocused())
            peer.grabFocus();
        return peer.isFocused();
    }));

    // The second round shows that closing the overlay leaves the editor able to open it again.
    for (int round = 0; round < 2; ++round)
    {
        editor.setAboutVisible (true);
        EXPECT_TRUE (editor.getAbout().isVisible());
        EXPECT_FALSE (editor.getSurface().isEnabled());
        editor.setAboutVisible (false);
        EXPECT_TRUE (editor.getSurface().isEnabled());
        // Passing false demands that the button itself has the focus, not one of its children.
        EXPECT_TRUE (editor.getSurface().aboutButton.hasKeyboardFocus (false));
    }
    editor.removeFromDesktop();
}

TEST (EditorWindow, SeveralWindowsOfSeveralInstances)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display";

    Processor first, second;
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> windows;
    // Windows 0 and 2 belong to the first processor, 1 and 3 to the second.
    for (auto* p : { &first, &second, &first, &second })
    {
        windows.emplace_back (p->createEditor());
        windows.back()->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        windows.back()->setVisible (true);
    }
    kelvo::testing::pumpMessages (80); // a few timer ticks
    first.change ([] (Sequence& s) { s.swing = 21; }, false);
    const auto swingOf = [&windows] (size_t i) { return dynamic_cast<Editor&> (*windows[i]).getSurface().sequence.swing; };
    EXPECT_TRUE (kelvo::testing::pumpUntil ([&] { return swingOf (0) == 21 && swingOf (2) == 21; }));
    EXPECT_NE (swingOf (1), 21);
    // One window goes while the other window of its processor is still open, then the rest.
    windows.erase (windows.begin());
    windows.clear();
}
