// The groove audition's life against a running audio thread: the editor makes, switches and
// destroys its second processor while the main processor renders it, and is closed in the middle
// of an audition. Run under the thread sanitizer, this shows that the audio thread never touches
// the audition processor after the editor let go of it.

#include "core/Processor.h"
#include "editor/Editor.h"
#include "editor/panels/GrooveBrowser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include "RenderThread.h"

#include <thread>

using namespace kelvo;

TEST (GrooveAudition, ClosingTheEditorDuringAnAuditionWhileAudioRuns)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kelvo-favourites-" + juce::Uuid().toString(), {}, false);

    Processor processor;
    processor.prepareToPlay (48000.0, 256);

    kelvo::testing::RenderThread audio (processor);

    for (int round = 0; round < 4; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditor());
        auto& editor = dynamic_cast<Editor&> (*window);
        editor.favouritesFolder = folder;
        editor.browse();
        auto& browser = *editor.getBrowser();
        browser.list.selectRow (13 + round);

        browser.setListening (true);
        ASSERT_NE (editor.getPreview(), nullptr);
        ASSERT_TRUE (audio.waitForBlocks (4));
        EXPECT_GE (editor.getPreview()->playhead.load(), 0.0f); // the audio thread renders it

        // The next groove: the preview is detached, reloaded and attached again.
        browser.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        ASSERT_TRUE (audio.waitForBlocks (4));

        if (round % 2 == 1)
        {
            // Closing the browser destroys the preview; the editor lives on.
            browser.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            EXPECT_EQ (editor.getPreview(), nullptr);
            editor.browse();
            browser.setListening (true);
            ASSERT_TRUE (audio.waitForBlocks (2));
        }

        window.reset(); // the host closes the editor in the middle of the audition
        ASSERT_TRUE (audio.waitForBlocks (4));
    }

    audio.stop();
    EXPECT_FALSE (audio.unclean.load());
    folder.deleteRecursively();
}
