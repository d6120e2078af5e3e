// The framework's own cost of an open window, for bench/window-cpu.sh to set beside the app's: a
// window of the same kind as the app's (the framework's title bar, no native decoration), painted
// once and then left alone; with --text-field it holds one text field, as the app's sound browser
// does (every text field of the framework makes the desktop ask where the pointer is ten times a
// second). Runs until it is killed.
//   usage: kelvo_bench_windowfloor WIDTHxHEIGHT [--text-field]
#include <JuceHeaders.h>

#include <cstdio>
#include <cstring>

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
} // namespace

int main (int argc, char** argv)
{
    int width = 0, height = 0;
    if (argc < 2 || std::sscanf (argv[1], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
    {
        std::fprintf (stderr, "usage: %s WIDTHxHEIGHT [--text-field]\n", argv[0]);
        return 2;
    }
    const bool withText = argc > 2 && std::strcmp (argv[2], "--text-field") == 0;

    juce::ScopedJuceInitialiser_GUI gui;
    juce::DocumentWindow window ("Window floor", juce::Colours::black, juce::DocumentWindow::closeButton);
    window.setUsingNativeTitleBar (false);
    window.setContentOwned (new Field (width, height, withText), true);
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoop();
    return 0;
}
