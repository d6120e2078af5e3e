// The framework's own cost of an open window, for bench/window-cpu.sh to set beside the app's: a
// window of the same kind as the app's (the framework's title bar, no native decoration), painted
// once and then left alone; with --text-field it holds one text field, as the app's sound browser
// does (every text field of the framework makes the desktop ask where the pointer is ten times a
// second). Runs until it is killed.
//   usage: kelvo_bench_windowfloor WIDTHxHEIGHT [--text-field]
#include <JuceHeaders.h>

#include <cstdio>

namespace
{
struct Field : juce::Component
{
    Field (int width, int height, bool withText)
    {
        if (withText)
        {
            text.setTextToShowWhenEmpty ("Search sounds...", juce::Colours::grey);
            addAndMakeVisible (text);
        }
        setSize (width, height);
    }

    void resized() override { text.setBounds (16, 121, 181, 28); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff16181c)); }

    juce::TextEditor text;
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
            std::fprintf (stderr, "usage: kelvo_bench_windowfloor WIDTHxHEIGHT [--text-field]\n");
            setApplicationReturnValue (2);
            quit();
            return;
        }
        window = std::make_unique<juce::DocumentWindow> ("Window floor", juce::Colours::black, juce::DocumentWindow::closeButton);
        window->setUsingNativeTitleBar (false);
        window->setContentOwned (new Field (width, height, args.contains ("--text-field")), true);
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
