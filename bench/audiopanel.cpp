// The audio panel with a long clip: 10 minutes of mono audio at 96 kHz (57.6 million samples, the
// largest a 256 MiB decoded clip allows at that rate, near enough). Measured: building the clip's
// block summary; a full repaint of the panel (824 x 575, software renderer, with its controls)
// right after the view changed, fully zoomed out and at the deepest zoom, and a repaint with an
// unchanged view (the cached waveform only blitted). The baseline, measured in the same run, is
// what a zoomed-out repaint would cost if it scanned the samples under every pixel column instead
// of reading the summary.
//
// With KELVO_PANEL_SHOTS set to a folder, both views are also written there as PNG files.

#include "BenchMain.h"

#include "clips/AudioClip.h"
#include "core/Processor.h"
#include "editor/panels/AudioPanel.h"
#include "editor/ui/Look.h"

#include <cmath>
#include <optional>

using namespace kelvo;

namespace
{
constexpr int panelWidth = 824, panelHeight = 575;
constexpr double rate = 96000.0;
constexpr int clipSamples = 10 * 60 * 96000;

/** A decaying tone with some noise: a waveform that fills the area as a real clip does. */
std::shared_ptr<ClipMedia> makeLongClip()
{
    auto media = std::make_shared<ClipMedia>();
    media->name = "ten minutes.wav";
    media->sampleRate = rate;
    media->samples.setSize (1, clipSamples);
    auto* s = media->samples.getWritePointer (0);
    juce::Random random (7);
    for (int i = 0; i < clipSamples; ++i)
    {
        const auto beat = (float) (i % 48000) / 48000.0f;
        s[i] = (0.8f * std::exp (-6.0f * beat) * std::sin ((float) i * 0.03f)) + 0.05f * (random.nextFloat() - 0.5f);
    }
    return media;
}

/** One processor, one long clip and the panel showing it, made once, skinned as the surface
    skins it. */
struct Rig
{
    Rig()
    {
        auto longClip = makeLongClip();
        longClip->computePeaks();
        media = longClip;
        auto r = std::make_shared<AudioRegion>();
        r->media = media;
        r->end = clipSamples;
        r->first = clipSamples / 10;
        r->fadeIn = 96000;
        region = r;
        panel.setLookAndFeel (&skin);
        panel.setBounds (0, 0, panelWidth, panelHeight);
        panel.update (region, 0, true);
    }
    ~Rig() { panel.setLookAndFeel (nullptr); }

    void paint()
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xFF0D1321)); // the surface's background behind the panel
        panel.paintEntireComponent (g, true);
    }
    void press (const char* text) { panel.button (text)->onClick(); }

    ui::Skin skin;
    Processor processor;
    std::shared_ptr<const ClipMedia> media;
    std::shared_ptr<const AudioRegion> region;
    AudioPanel panel { processor };
    juce::Image image { juce::Image::ARGB, panelWidth, panelHeight, true, juce::SoftwareImageType() };
};

std::optional<Rig> made; // let go before JUCE shuts down

Rig& rig()
{
    if (! made)
        made.emplace();
    return *made;
}

void peakSummary (benchmark::State& state)
{
    static auto media = makeLongClip();
    for (auto _ : state)
    {
        media->computePeaks();
        benchmark::DoNotOptimize (media->peaks[0].data());
    }
    state.counters["blocks"] = (double) media->peaks[0].size();
}

/** Fully zoomed out: showing another track and back drops the cached waveform each time. */
void repaintZoomedOut (benchmark::State& state)
{
    auto& r = rig();
    int track = 0;
    for (auto _ : state)
    {
        r.panel.update (r.region, track ^= 1, true);
        r.paint();
    }
    if (r.panel.getView().getLength() != clipSamples)
        state.SkipWithError ("the view is not the whole clip");
}

/** At the deepest zoom (32 samples): each repaint follows a zoom step between 32 and 64 samples. */
void repaintZoomedIn (benchmark::State& state)
{
    auto& r = rig();
    r.panel.update (r.region, 0, true);
    for (int i = 0; i < 24; ++i)
        r.press ("+");
    bool out = true;
    for (auto _ : state)
    {
        r.press ((out = ! out) ? "+" : "-");
        r.paint();
    }
    if (r.panel.getView().getLength() > 64)
        state.SkipWithError ("not zoomed in");
    r.press ("Fit");
}

/** An unchanged view: the waveform is only blitted (the play cursor's repaint). */
void repaintCached (benchmark::State& state)
{
    auto& r = rig();
    r.panel.update (r.region, 0, true);
    r.paint();
    for (auto _ : state)
        r.paint();
}

/** The baseline: min and max of every sample under each of the 805 columns of the whole clip. */
void scanSamples (benchmark::State& state)
{
    auto& r = rig();
    const auto* s = r.media->samples.getReadPointer (0);
    constexpr int columns = 805;
    for (auto _ : state)
    {
        float total = 0.0f;
        for (int x = 0; x < columns; ++x)
        {
            const auto from = (int) ((juce::int64) clipSamples * x / columns);
            const auto to = (int) ((juce::int64) clipSamples * (x + 1) / columns);
            float low = 1e30f, high = -1e30f;
            for (int i = from; i < to; ++i)
            {
                low = std::min (low, s[i]);
                high = std::max (high, s[i]);
            }
            total += high - low;
        }
        benchmark::DoNotOptimize (total);
    }
}

void writeShots()
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KELVO_PANEL_SHOTS", {});
    if (folder.isEmpty())
        return;
    auto& r = rig();
    const auto save = [&] (const char* name)
    {
        r.paint();
        auto file = juce::File (folder).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (r.image, out);
    };
    r.panel.update (r.region, 0, true);
    save ("audio-panel-zoomed-out.png");
    for (int i = 0; i < 13; ++i)
        r.press ("+");
    save ("audio-panel-zoomed-in.png");
    r.press ("Fit");

    // At the width the panel has in a 1920-pixel window.
    r.panel.setBounds (0, 0, 1464, panelHeight);
    r.image = juce::Image (juce::Image::ARGB, 1464, panelHeight, true, juce::SoftwareImageType());
    save ("audio-panel-wide.png");
}
} // namespace

BENCHMARK (peakSummary)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (repaintZoomedOut)->Unit (benchmark::kMillisecond);
BENCHMARK (repaintZoomedIn)->Unit (benchmark::kMillisecond);
BENCHMARK (repaintCached)->Unit (benchmark::kMillisecond);
BENCHMARK (scanSamples)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto result = runBenchmarks (argc, argv, { { "scanSamples", "repaintZoomedOut" },
                                                     { "repaintZoomedOut", "repaintCached" } });
    writeShots();
    made.reset();
    return result;
}
