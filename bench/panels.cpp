// Full repaints of the pad view (16 pads with waveforms) and of the FX rack with the software
// renderer, at the surface's layout size (scale 1) and at the 1920 x 1200 window's scale (1.5),
// and the surface timer's idle tick of the pad view, next to a baseline measured in the same run:
// a plain fill of the same image.
//
// With KELVO_PANEL_SHOTS set to a folder, the panels are also written there as PNG files.

#include "BenchMain.h"

#include "clips/AudioClip.h"
#include "core/Processor.h"
#include "editor/ui/Look.h"
#include "editor/panels/PadPanel.h"
#include "editor/panels/RackPanel.h"

#include <optional>

using namespace kelvo;

namespace
{
constexpr int padWidth = 824, padHeight = 575, rackWidth = 201, rackHeight = 631;

/** One processor and both panels, made once, skinned as the surface skins them. */
struct Panels
{
    Panels()
    {
        pads.setLookAndFeel (&skin);
        rack.setLookAndFeel (&skin);
        pads.setBounds (0, 0, padWidth, padHeight);
        rack.setBounds (0, 0, rackWidth, rackHeight);
        auto sequence = processor.snapshot();
        pads.update (sequence, 0);
        rack.update (sequence, 0);
    }
    ~Panels()
    {
        pads.setLookAndFeel (nullptr);
        rack.setLookAndFeel (nullptr);
    }

    ui::Skin skin;
    Processor processor;
    PadPanel pads { processor };
    RackPanel rack { processor };
};

std::optional<Panels> made; // let go before JUCE shuts down

Panels& panels()
{
    if (! made)
        made.emplace();
    return *made;
}

juce::Image render (juce::Component& c, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale),
                       juce::roundToInt ((float) c.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xFF070B14));
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, true);
    return image;
}

void repaint (benchmark::State& state, juce::Component& c, float scale)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (render (c, scale));
}

void fill (benchmark::State& state, int width, int height, float scale)
{
    for (auto _ : state)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                           juce::roundToInt ((float) height * scale), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xFF070B14));
        benchmark::DoNotOptimize (image);
    }
}

void padView (benchmark::State& s) { repaint (s, panels().pads, (float) s.range (0) / 2.0f); }
void rackView (benchmark::State& s) { repaint (s, panels().rack, (float) s.range (0) / 2.0f); }
void padFill (benchmark::State& s) { fill (s, padWidth, padHeight, (float) s.range (0) / 2.0f); }
void rackFill (benchmark::State& s) { fill (s, rackWidth, rackHeight, (float) s.range (0) / 2.0f); }

/** The pad view's part of one idle timer tick: nothing was played, nothing flashes. */
void idleTick (benchmark::State& state)
{
    auto& pads = panels().pads;
    juce::uint32 now = 0;
    for (auto _ : state)
        pads.tick (now += 25, false);
    state.counters["us/s at 40 Hz"] = benchmark::Counter ((double) state.iterations() / 40e6,
                                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void writeShots()
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KELVO_PANEL_SHOTS", {});
    if (folder.isEmpty())
        return;
    const juce::File dir (folder);
    dir.createDirectory();
    auto& p = panels();
    // One lit pad (just struck), one under a dragged sound, one audio track without a clip.
    auto sequence = p.processor.snapshot();
    sequence.regions[2] = std::make_shared<AudioRegion>();
    p.pads.update (sequence, 0);
    p.pads.keys[5].flash = true;
    p.pads.keys[7].dragOver = true;
    p.processor.setRecording (true);
    p.rack.shownEffect = 3;
    p.rack.refresh();
    for (auto [name, component] : { std::pair<const char*, juce::Component*> { "pads", &p.pads }, { "rack", &p.rack } })
        for (auto scale : { 1.0f, 1.5f })
        {
            const auto file = dir.getChildFile (juce::String (name) + (scale > 1.0f ? "@1.5x" : "") + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (render (*component, scale), out);
        }
    p.pads.keys[5].flash = false;
    p.pads.keys[7].dragOver = false;
    p.pads.update (p.processor.snapshot(), 0);
    p.rack.shownEffect = 0;
    p.rack.refresh();
    p.processor.stopTransport();
}
} // namespace

BENCHMARK (padView)->Arg (2)->Arg (3)->Unit (benchmark::kMillisecond);
BENCHMARK (padFill)->Arg (2)->Arg (3)->Unit (benchmark::kMillisecond);
BENCHMARK (rackView)->Arg (2)->Arg (3)->Unit (benchmark::kMillisecond);
BENCHMARK (rackFill)->Arg (2)->Arg (3)->Unit (benchmark::kMillisecond);
BENCHMARK (idleTick);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    writeShots();
    const auto result = runBenchmarks (argc, argv, { { "padView/2", "padFill/2" }, { "padView/3", "padFill/3" },
                                                     { "rackView/2", "rackFill/2" }, { "rackView/3", "rackFill/3" } });
    made.reset();
    return result;
}
