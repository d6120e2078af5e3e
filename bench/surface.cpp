// The editor's frame budget and its idle cost: a full repaint of the window with the software
// renderer into an image at 1280 x 800 and 1920 x 1200 (each view), the surface's own part of it
// (without its child components), and one tick of the surface's 40 Hz timer while nothing changes.
//
// Goals: a full repaint within 8 ms at 1280 x 800 on one core; an idle tick under 2 microseconds
// that requests no repaint. The tick is measured on a surface shown in a real window (it does
// nothing while hidden), so it needs a display: run under xvfb-run.
//
// With KELVO_SURFACE_SHOTS set to a folder, every view is also written there as PNG files at the
// smallest, the reference and a large size, once as the editor opens and once with a busier pattern (ratchets, chances, a cycle, a
// selected step, the playhead and the meters lit), for comparing pictures before and after a change.

#include "BenchMain.h"

#include "core/Processor.h"
#include "editor/Editor.h"
#include "surface/MessagePump.h"
#include "surface/Surface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <typeinfo>

namespace kelvo
{
struct SurfaceTestAccess
{
    static void tick (Surface& s) { s.tick(); }
    static void stopTicks (Surface& s) { s.frames = {}; }
    static StepGrid& grid (Surface& s) { return s.grid; }
    static void followPlayhead (Surface& s, float position) { s.followPlayhead (position); }
};
}

using namespace kelvo;

namespace
{
/** A surface that counts the paints over it (its opaque children's included), to show that idle
    ticks ask for none. */
struct CountingSurface : Surface
{
    using Surface::Surface;
    void paintOverChildren (juce::Graphics& g) override
    {
        ++paints;
        Surface::paintOverChildren (g);
    }
    int paints = 0;
};

/** The shared bank stays alive for the whole run instead of being rebuilt for every benchmark. */
void keepBank()
{
    [[maybe_unused]] static auto* kept = new juce::SharedResourcePointer<Bank>();
}

bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

juce::Image renderEditor (Editor& editor, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
    return image;
}

void writeShots()
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KELVO_SURFACE_SHOTS", {});
    if (folder.isEmpty())
        return;
    const juce::File dir (folder);
    dir.createDirectory();
    keepBank();

    for (const auto busy : { false, true })
        for (const auto size : { juce::Point<int> (1024, 640), juce::Point<int> (1280, 800), juce::Point<int> (1920, 1200) })
            for (int v = 0; v < 4; ++v)
            {
                Processor processor;
                if (busy)
                {
                    processor.change ([] (Sequence& s)
                    {
                        for (int t = 0; t < s.tracks; ++t)
                            for (int k = 0; k < 16; ++k)
                            {
                                auto& step = s.writeStep (t, k);
                                step.on = (k + t) % 3 != 0;
                                step.vel = (std::uint8_t) (40 + (k * 13 + t * 7) % 88);
                                step.repeat = (std::uint8_t) (1 + (k + t) % 4);
                                step.chance = (std::uint8_t) ((k + t) % 5 == 0 ? 60 : 100);
                            }
                        if (s.tracks > 1)
                            s.cycle[1] = 12;
                    }, false);
                    processor.playhead = 5.5f;
                    processor.levelLeft = 0.5f;
                    processor.levelRight = 0.9f;
                }
                std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditor());
                auto& editor = dynamic_cast<Editor&> (*window);
                editor.setSize (size.x, size.y);
                editor.getSurface().showView ((Surface::View) v);
                if (busy)
                {
                    SurfaceTestAccess::grid (editor.getSurface()).playback (5.5f);
                    SurfaceTestAccess::followPlayhead (editor.getSurface(), 5.5f);
                }
                const auto name = juce::String (busy ? "busy-" : "") + "view" + juce::String (v) + "-"
                                + juce::String (size.x) + "x" + juce::String (size.y) + ".png";
                const auto file = dir.getChildFile (name);
                file.deleteFile();
                juce::FileOutputStream out (file);
                juce::PNGImageFormat().writeImageToStream (renderEditor (editor, size.x, size.y), out);
            }
}

/** Milliseconds per call of `paint`, the median of a few rounds. */
double millisecondsOf (const std::function<void()>& paint)
{
    std::vector<double> rounds;
    for (int round = 0; round < 7; ++round)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        for (int i = 0; i < 20; ++i)
            paint();
        rounds.push_back (juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1000.0 / 20.0);
    }
    std::sort (rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

/** Prints what a full repaint of every view spends on the surface's own painting and on each of
    its visible children (with their descendants), and on the step grid's children by kind. */
void printChildCosts()
{
    if (juce::SystemStats::getEnvironmentVariable ("KELVO_SURFACE_CHILD_COSTS", {}).isEmpty())
        return;
    keepBank();
    const char* const views[] { "steps", "midi", "pad", "audio" };
    for (int v = 0; v < 4; ++v)
    {
        Processor processor;
        std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditor());
        auto& editor = dynamic_cast<Editor&> (*window);
        editor.setSize (1280, 800);
        auto& surface = editor.getSurface();
        surface.showView ((Surface::View) v);
        juce::Image image (juce::Image::ARGB, 1280, 800, true, juce::SoftwareImageType());

        std::printf ("%s view: whole %.3f ms, surface's own paint %.3f ms\n", views[v],
                     millisecondsOf ([&] { juce::Graphics g (image); editor.paintEntireComponent (g, true); }),
                     millisecondsOf ([&] { juce::Graphics g (image); surface.paint (g); }));

        std::map<juce::String, std::pair<int, double>> kinds;
        const auto measure = [&] (juce::Component& parent, const juce::String& prefix, bool byKind)
        {
            for (auto* child : parent.getChildren())
            {
                if (! child->isVisible())
                    continue;
                const auto ms = millisecondsOf ([&]
                {
                    juce::Graphics g (image);
                    g.setOrigin (child->getPosition());
                    child->paintEntireComponent (g, true);
                });
                int status = 0;
                auto* readable = abi::__cxa_demangle (typeid (*child).name(), nullptr, nullptr, &status);
                auto name = juce::String (status == 0 ? readable : typeid (*child).name());
                std::free (readable);
                if (! byKind)
                    name += " " + child->getName();
                auto& [count, total] = kinds[prefix + name];
                ++count;
                total += ms;
            }
        };
        measure (surface, {}, true);
        if (v == 0)
        {
            auto& grid = SurfaceTestAccess::grid (surface);
            measure (grid, "  grid child ", true);
            std::printf ("  grid's own paint %.3f ms\n", millisecondsOf ([&] { juce::Graphics g (image); grid.paint (g); }));
        }
        for (const auto& [name, cost] : kinds)
            std::printf ("  %-60s x%-3d %.3f ms\n", name.toRawUTF8(), cost.first, cost.second);
    }
}

void fullRepaint (benchmark::State& state)
{
    const int width = (int) state.range (0), height = (int) state.range (1);
    const auto view = (Surface::View) state.range (2);
    keepBank();
    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditor());
    auto& editor = dynamic_cast<Editor&> (*window);
    editor.setSize (width, height);
    editor.getSurface().showView (view);
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (640, 400));
    }
}

/** The surface's own painting, without its children, at 1280 x 800. */
void surfaceAlone (benchmark::State& state)
{
    keepBank();
    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditor());
    auto& editor = dynamic_cast<Editor&> (*window);
    editor.setSize (1280, 800);
    editor.getSurface().showView ((Surface::View) state.range (0));
    juce::Image image (juce::Image::ARGB, 1280, 800, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.getSurface().paint (g);
    }
}

void idleTick (benchmark::State& state)
{
    if (! hasDisplay())
    {
        state.SkipWithError ("no display: run under xvfb-run");
        return;
    }
    keepBank();
    Processor processor;
    CountingSurface surface (processor, {});
    surface.setBounds (0, 0, 1280, 800);
    surface.addToDesktop (0);
    surface.setVisible (true);
    surface.showView ((Surface::View) state.range (0));
    SurfaceTestAccess::stopTicks (surface); // ticks come only from the loop below
    SurfaceTestAccess::tick (surface);      // picks up anything pending
    kelvo::testing::pumpMessages (100);
    const int paintsBefore = surface.paints;

    for (auto _ : state)
        SurfaceTestAccess::tick (surface);

    kelvo::testing::pumpMessages (100);
    state.counters["repaints"] = (double) (surface.paints - paintsBefore);
    surface.removeFromDesktop();
}
}

BENCHMARK (fullRepaint)->ArgNames ({ "width", "height", "view" })
    ->Args ({ 1280, 800, 0 })->Args ({ 1280, 800, 1 })->Args ({ 1280, 800, 2 })->Args ({ 1280, 800, 3 })
    ->Args ({ 1920, 1200, 0 })->Args ({ 1920, 1200, 1 })->Args ({ 1920, 1200, 2 })->Args ({ 1920, 1200, 3 })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (surfaceAlone)->ArgName ("view")->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
BENCHMARK (idleTick)->ArgName ("view")->DenseRange (0, 3)->Unit (benchmark::kNanosecond);

int main (int argc, char** argv)
{
    // Real windows on a display without a window manager need the framework's X error handlers,
    // which it installs only for applications.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    {
        juce::ScopedJuceInitialiser_GUI juce;
        writeShots();
        printChildCosts();
    }
    return runBenchmarks (argc, argv, {});
}
