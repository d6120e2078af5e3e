// The editor's drawing layer with the software renderer: 100 panels, 100 glass buttons (half of
// them lit, which draws the cached highlight) and 10 knobs (the cached knob face) into a
// 1280 x 800 image, 100 panels that lie outside the clip (they return before drawing), and the
// one-off costs of the two images, which painting never pays again: the counters "lightImages"
// and "knobImages" count the distinct images seen over all iterations (1 each).
#include "BenchMain.h"
#include "editor/ui/Look.h"

#include <set>

using namespace kelvo;

namespace
{
    juce::Image canvas() { return { juce::Image::ARGB, 1280, 800, true }; }

    juce::Rectangle<float> cell (int i, float w, float h)
    {
        return { 10.0f + (float) (i % 10) * 126.0f, 10.0f + (float) (i / 10) * 78.0f, w, h };
    }

    void panels100 (benchmark::State& state)
    {
        auto image = canvas();
        juce::Graphics g (image);
        for (auto _ : state)
            for (int i = 0; i < 100; ++i)
                ui::panel (g, cell (i, 120.0f, 70.0f), i % 2 == 0);
    }

    void panelsOutsideClip100 (benchmark::State& state)
    {
        auto image = canvas();
        juce::Graphics g (image);
        g.reduceClipRegion (0, 790, 1280, 10);
        for (auto _ : state)
            for (int i = 0; i < 100; ++i)
                ui::panel (g, cell (i, 120.0f, 70.0f), i % 2 == 0);
    }

    void glassButtons100 (benchmark::State& state)
    {
        auto image = canvas();
        juce::Graphics g (image);
        std::set<const void*> lights;
        for (auto _ : state)
        {
            for (int i = 0; i < 100; ++i)
                ui::glass (g, cell (i, 100.0f, 28.0f), ui::amber, i % 2 == 0, i % 3 == 0, false, 5.0f);
            lights.insert (juce::Image::BitmapData (ui::glassLight(), juce::Image::BitmapData::readOnly).data);
        }
        state.counters["lightImages"] = (double) lights.size();
    }

    void knobs10 (benchmark::State& state)
    {
        static ui::Skin skin;
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        auto image = canvas();
        juce::Graphics g (image);
        std::set<const void*> knobs;
        for (auto _ : state)
        {
            for (int i = 0; i < 10; ++i)
                skin.drawRotarySlider (g, 10 + i * 60, 10, 48, 48, (float) i / 9.0f, juce::MathConstants<float>::pi * 1.2f,
                                       juce::MathConstants<float>::pi * 2.8f, slider);
            knobs.insert (juce::Image::BitmapData (skin.knob, juce::Image::BitmapData::readOnly).data);
        }
        state.counters["knobImages"] = (double) knobs.size();
    }

    void knobImageOnce (benchmark::State& state)
    {
        for (auto _ : state)
        {
            ui::Skin skin;
            benchmark::DoNotOptimize (skin.knob.getPixelAt (64, 64));
        }
    }

    void lightImageOnce (benchmark::State& state)
    {
        // What the first lit button pays once per process: the same computation as glassLight().
        for (auto _ : state)
        {
            juce::Image image (juce::Image::SingleChannel, 96, 48, false);
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            for (int i = 0; i < 48; ++i)
                for (int j = 0; j < 96; ++j)
                {
                    const auto dy = (float) (i - 24) * 0.044f, dx = (float) (j - 48) * 0.022f;
                    const auto fall = std::max (0.0f, 1.0f - dx * dx - dy * dy);
                    *pixels.getPixelPointer (j, i) = (juce::uint8) (int) ((102.0f + 8.0f * std::sin (0.22f * (float) j + 0.37f * (float) i)
                                                                           + 6.0f * std::cos (0.47f * (float) j - 0.15f * (float) i)) * fall);
                }
            benchmark::DoNotOptimize (image.getPixelAt (48, 24));
        }
    }
}

BENCHMARK (panels100)->Unit (benchmark::kMicrosecond);
BENCHMARK (panelsOutsideClip100)->Unit (benchmark::kMicrosecond);
BENCHMARK (glassButtons100)->Unit (benchmark::kMicrosecond);
BENCHMARK (knobs10)->Unit (benchmark::kMicrosecond);
BENCHMARK (knobImageOnce)->Unit (benchmark::kMicrosecond);
BENCHMARK (lightImageOnce)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    return runBenchmarks (argc, argv, { { "panelsOutsideClip100", "panels100" },
                                        { "knobImageOnce", "knobs10" },
                                        { "lightImageOnce", "glassButtons100" } });
}
