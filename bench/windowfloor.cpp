// The framework's own cost of an open window, for bench/window-cpu.sh to set beside the app's: a
// window of the same kind as the app's (the framework's title bar, no native decoration), painted
// once and then left alone; with --text-field it holds one text field, as the app's sound browser
// does (every text field of the framework makes the desktop ask where the pointer is ten times a
// second); with --playhead a line 458 pixels tall also moves 12 pixels 40 times a second, each
// move repainting the 5-pixel columns it leaves and enters: the least a playing window can paint.
// Runs until it is killed.
//   usage: kelvo_bench_windowfloor WIDTHxHEIGHT [--text-field] [--playhead]
#include <JuceHeaders.h>

#include <cstdio>

namespace
{
struct Field : juce::Component
{
    Field (int width, int height, bool withText, bool withPlayhead)
    {
        if (withText)
        {
            text.setTextToShowWhenEmpty ("Search sounds...", juce::Colours::grey);
            addAndMakeVisible (text);
        }
        if (withPlayhead)
            frames = juce::VBlankAttachment (this, [this] { frame(); });
        setSize (width, height);
    }

    void resized() override { text.setBounds (16, 121, 181, 28); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff16181c));
        if (playhead >= 0)
        {
            g.setColour (juce::Colours::white);
            g.fillRect (playhead, top, 2, height);
        }
    }

    void frame()
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (now < nextTick)
            return;
        nextTick = juce::jmax (nextTick + 25.0, now);
        repaint (playhead - 2, top, 5, height);
        playhead = 300 + (playhead + 12 - 300 + 1000) % 1000;
        repaint (playhead - 2, top, 5, height);
    }

    static constexpr int top = 152, height = 458;
    int playhead = -1;
    double nextTick = 0.0;
    juce::TextEditor text;
    juce::VBlankAttachment frames;
};

/** An application of its own, as the framework installs its X error handlers only for one. */
class FloorApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Window floor"; }
    const juce::String getApplicationVersion() override { return "1"; }

    void initialise (const juce::String& arguments) override
    {
        const auto args = juce::StringArray::fromTokens (arguments, true);
        const auto size = juce::StringArray::fromTokens (args[0], "x", "");
        const int width = size[0].getIntValue(), height = size[1].getIntValue();
        if (width <= 0 || height <= 0)
        {
            std::fprintf (stderr, "usage: kelvo_bench_windowfloor WIDTHxHEIGHT [--text-field] [--playhead]\n");
            setApplicationReturnValue (2);
            quit();
            return;
        }
        window = std::make_unique<juce::DocumentWindow> ("Window floor", juce::Colours::black, juce::DocumentWindow::closeButton);
        window->setUsingNativeTitleBar (false);
        window->setContentOwned (new Field (width, height, args.contains ("--text-field"), args.contains ("--playhead")), true);
        window->setVisible (true);
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<juce::DocumentWindow> window;
};

juce::JUCEApplicationBase* createFloorApp() { return new FloorApp(); }
} // namespace

int main (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = &createFloorApp;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
