// The groove audition's life against a running audio thread: the editor makes, switches and
// destroys its second processor while the main processor renders it, and is closed in the middle
// of an audition. Run under the thread sanitizer, this shows that the audio thread never touches
// the audition processor after the editor let go of it.

#include "core/Processor.h"
#include "editor/Editor.h"
#include "editor/GrooveBrowser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace kelvo;

namespace
{
/** Waits (up to twenty seconds: a sanitizer build on a loaded machine renders slowly) until the
    audio thread has rendered `count` more blocks. */
bool waitForBlocks (const std::atomic<int>& blocks, int count)
{
    const auto target = blocks.load() + count;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (blocks.load() < target && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return blocks.load() >= target;
}
}

TEST (GrooveAudition, ClosingTheEditorDuringAnAuditionWhileAudioRuns)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kelvo-favourites-" + juce::Uuid().toString(), {}, false);

    Processor processor;
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> done { false }, unclean { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (! done)
        {
            processor.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        unclean = true;
            ++blocks;
            std::this_thread::yield();
        }
    });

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
        ASSERT_TRUE (waitForBlocks (blocks, 4));
        EXPECT_GE (editor.getPreview()->playhead.load(), 0.0f); // the audio thread renders it

        // The next groove: the preview is detached, reloaded and attached again.
        browser.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        ASSERT_TRUE (waitForBlocks (blocks, 4));

        if (round % 2 == 1)
        {
            // Closing the browser destroys the preview; the editor lives on.
            browser.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            EXPECT_EQ (editor.getPreview(), nullptr);
            editor.browse();
            browser.setListening (true);
            ASSERT_TRUE (waitForBlocks (blocks, 2));
        }

        window.reset(); // the host closes the editor in the middle of the audition
        ASSERT_TRUE (waitForBlocks (blocks, 4));
    }

    done = true;
    audio.join();
    EXPECT_FALSE (unclean.load());
    folder.deleteRecursively();
}
