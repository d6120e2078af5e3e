#include "HostFixture.h"
#include "RenderThread.h"
#include "surface/MessagePump.h"

// The plug-in's editor as a VST3 host shows it: the host's window embeds the plug-in's view, attaches
// it, sizes it through the view's size constraints and takes it down again, while audio renders on
// the host's audio thread.

using namespace kelvo::host;

namespace
{
    // JUCE installs its X error handlers only for applications; marking this test program as one
    // lets the embedded windows open and close on a display without a window manager, as in a host.
    juce::JUCEApplicationBase* noApplication() { return nullptr; }

    bool haveDisplay()
    {
        juce::JUCEApplicationBase::createInstance = &noApplication;
        return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
    }

    /** The host's audio thread, with a drum note now and then. */
    struct Renderer : kelvo::testing::RenderThread
    {
        explicit Renderer (juce::AudioProcessor& p)
            : RenderThread (p, [] (juce::MidiBuffer& midi, int b)
                            {
                                if (b % 8 == 0)
                                    midi.addEvent (juce::MidiMessage::noteOn (10, 36 + b % 16, (juce::uint8) 100), 0);
                            },
                            cleanOutput)
        {
        }

        /** Stops the thread; true when every block was clean and some were rendered. */
        bool stop()
        {
            RenderThread::stop();
            return ! unclean && blocks > 0;
        }
    };

    /** The host's window for the plug-in's view, on the desktop and attached. */
    std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioPluginInstance& plugin)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (plugin.createEditor());
        if (window == nullptr)
            return window;
        window->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window->setVisible (true); // attaches the plug-in's view to the window
        return window;
    }

    /** Takes the host's window down. JUCE 7.0.5's embedding component answers some of the plug-in
        window's X events with a posted call that does not check whether the embedding component
        still exists, so the host delivers what is queued before deleting it. */
    void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& window)
    {
        for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
        window.reset();
    }

    juce::Point<int> sizeOf (const juce::Component& c) { return { c.getWidth(), c.getHeight() }; }
}

TEST (EditorInAHost, OpensAndClosesTwentyTimesWhileAudioRenders)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);
    Renderer audio (*plugin);

    for (int i = 0; i < 20; ++i)
    {
        auto window = openEditor (*plugin);
        ASSERT_NE (window, nullptr) << "round " << i;
        ASSERT_NE (window->getPeer(), nullptr);
        // The view reports the editor's opening size, which lies inside its limits.
        const auto size = sizeOf (*window);
        EXPECT_TRUE (size.x >= 1024 && size.x <= 1920 && size.y >= 640 && size.y <= 1200) << size.toString();
        // Every few rounds the window lives long enough for timer ticks and a paint.
        kelvo::testing::pumpMessages (i % 5 == 0 ? 120 : 5);
        closeEditor (window);
    }
    kelvo::testing::pumpMessages (20);
    EXPECT_TRUE (audio.stop());
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
}

TEST (EditorInAHost, ResizedThroughTheViewsConstraints)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);
    Renderer audio (*plugin);
    auto window = openEditor (*plugin);
    ASSERT_NE (window, nullptr);
    kelvo::testing::pumpMessages (30);

    // The host asks for a size; the view's constraint answers with the nearest size it accepts.
    struct Case { juce::Point<int> asked, given; };
    const Case cases[] {
        { { 1024, 640 }, { 1024, 640 } },     // the smallest
        { { 1920, 1200 }, { 1920, 1200 } },   // the largest
        { { 1400, 900 }, { 1400, 900 } },     // anything between
        { { 1023, 639 }, { 1024, 640 } },     // just below: refused
        { { 300, 200 }, { 1024, 640 } },      // far below
        { { 1921, 1201 }, { 1920, 1200 } },   // just above
        { { 5000, 4000 }, { 1920, 1200 } },   // far above
        { { 600, 1800 }, { 1024, 1200 } },    // each side on its own
        { { 2500, 500 }, { 1920, 640 } },
    };
    for (const auto& c : cases)
    {
        window->setSize (c.asked.x, c.asked.y);
        kelvo::testing::pumpMessages (5);
        EXPECT_EQ (sizeOf (*window), c.given) << "asked for " << c.asked.toString();
    }

    // A host that takes the view down and makes a new one gets it back at the size it last had.
    for (const juce::Point<int> size : { juce::Point<int> (1500, 860), juce::Point<int> (1920, 1200) })
    {
        window->setSize (size.x, size.y);
        kelvo::testing::pumpMessages (5);
        closeEditor (window);
        window = openEditor (*plugin);
        ASSERT_NE (window, nullptr);
        kelvo::testing::pumpMessages (5);
        EXPECT_EQ (sizeOf (*window), size) << "reopened";
    }
    closeEditor (window);
    EXPECT_TRUE (audio.stop());
}

// A host closing a project takes the plug-in down with its editor still open: the window goes, then
// the plug-in, with no messages delivered in between; what the plug-in left queued must be harmless.
TEST (EditorInAHost, PluginClosedWithItsEditorOpen)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";

    for (int round = 0; round < 2; ++round)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 256);
        {
            Renderer audio (*plugin);
            auto window = openEditor (*plugin);
            ASSERT_NE (window, nullptr);
            kelvo::testing::pumpMessages (100);
            plugin->setCurrentProgram (3); // leaves a refresh pending in the editor
            EXPECT_TRUE (audio.stop());
            plugin->releaseResources();
            closeEditor (window);
            plugin.reset();
        }
        kelvo::testing::pumpMessages (50);
    }
}
