// The groove browser: building the search keys of all 421 factory grooves (once per browser, one
// makeProgram each), one search keystroke over them (a word, and a number, which also compares
// tempo texts and names), a full repaint at 1280 x 800 with the software renderer, and the
// audition's progress strip, which is all the 24 Hz timer repaints.
#include "BenchMain.h"
#include "bank/Bank.h"
#include "editor/panels/GrooveBrowser.h"
#include "editor/ui/Look.h"

using namespace kelvo;

namespace
{
    const Bank& bank()
    {
        static juce::SharedResourcePointer<Bank> shared;
        return *shared;
    }

    struct Browser
    {
        Browser()
        {
            browser.setLookAndFeel (&skin);
            browser.setBounds (0, 0, 1280, 800);
            browser.open (14, true);
        }
        ~Browser() { browser.setLookAndFeel (nullptr); }

        ui::Skin skin;
        GrooveBrowser browser { bank(), juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kelvo-bench-favourites") };
    };

    void buildKeys421 (benchmark::State& state)
    {
        bank();
        for (auto _ : state)
            benchmark::DoNotOptimize (GrooveBrowser::buildKeys (bank()));
    }

    void keystroke (benchmark::State& state, const char* a, const char* b)
    {
        Browser rig;
        bool flip = false;
        for (auto _ : state)
        {
            rig.browser.search.setText ((flip = ! flip) ? a : b, false);
            rig.browser.filter();
        }
        state.counters["results"] = (double) rig.browser.getResults().size();
    }

    void keystrokeWord (benchmark::State& state) { keystroke (state, "tech", "techn"); }
    void keystrokeNumber (benchmark::State& state) { keystroke (state, "12", "124"); }
    void keystrokeTwoWords (benchmark::State& state) { keystroke (state, "deep h", "deep ho"); }

    void fullRepaint1280 (benchmark::State& state)
    {
        Browser rig;
        juce::Image image (juce::Image::ARGB, 1280, 800, true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            rig.browser.paintEntireComponent (g, false);
        }
    }

    void progressStrip (benchmark::State& state)
    {
        Browser rig;
        rig.browser.setListening (true);
        juce::Image image (juce::Image::ARGB, 1280, 800, true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.reduceClipRegion ((1280 - 1192) / 2 + 886, 301, 251, 3);
            rig.browser.paint (g);
        }
        rig.browser.setListening (false);
    }
}

BENCHMARK (buildKeys421)->Unit (benchmark::kMicrosecond);
BENCHMARK (keystrokeWord)->Unit (benchmark::kMicrosecond);
BENCHMARK (keystrokeNumber)->Unit (benchmark::kMicrosecond);
BENCHMARK (keystrokeTwoWords)->Unit (benchmark::kMicrosecond);
BENCHMARK (fullRepaint1280)->Unit (benchmark::kMicrosecond);
BENCHMARK (progressStrip)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    return runBenchmarks (argc, argv, { { "buildKeys421", "keystrokeWord" }, { "fullRepaint1280", "progressStrip" } });
}
