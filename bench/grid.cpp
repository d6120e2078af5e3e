// The step grid's frame costs with the software renderer: a full repaint of nine dense rows at the
// widest zoom and at 32 steps, one playhead tick (the two playhead columns and the overview), and,
// with 256 dense tracks, a scroll by one track and the overview's rebuild after an edit.
#include "BenchMain.h"

#include "core/Processor.h"
#include "editor/ui/Look.h"
#include "grid/StepGrid.h"

#include <memory>

using namespace kelvo;

namespace
{
    /** A grid on a 1280 x 800 surface over a pattern of `tracks` tracks x 1,024 steps, all on. */
    struct Rig
    {
        explicit Rig (int tracks, int width = 824)
        {
            processor.change ([tracks] (Sequence& s)
            {
                s.tracks = tracks;
                s.setLength (limits::steps);
                for (int t = 0; t < tracks; ++t)
                    for (int p = 0; p < limits::steps; ++p)
                    {
                        auto& step = s.writeStep (t, p);
                        step.on = true;
                        step.vel = (std::uint8_t) (40 + (p * 7 + t * 13) % 88);
                        step.repeat = (std::uint8_t) (p % 5 == 0 ? 3 : 1);
                        step.chance = (std::uint8_t) (p % 3 == 0 ? 70 : 100);
                    }
            }, true);
            sequence = processor.snapshot();
            grid = std::make_unique<StepGrid> (processor, sequence);
            grid->setLookAndFeel (&skin);
            grid->setBounds (0, 0, width, 478);
            grid->update (0, 0);
        }

        ~Rig() { grid->setLookAndFeel (nullptr); }

        void zoom (int steps) { grid->changeZoom (steps, 0.0f); }

        /** Paints the grid and its children into the image, clipped to `area`. */
        void render (juce::Rectangle<int> area)
        {
            juce::Graphics g (image);
            g.reduceClipRegion (area);
            grid->paintEntireComponent (g, false);
        }

        void render (const juce::RectangleList<int>& areas)
        {
            juce::Graphics g (image);
            g.reduceClipRegion (areas);
            grid->paintEntireComponent (g, false);
        }

        /** The 16-pixel column the grid repaints around the playhead at `position`. */
        juce::Rectangle<int> column (float position) const
        {
            const auto& v = grid->view();
            const auto x = (float) StepGrid::laneLeft + (position - (float) v.firstStep) * (float) grid->laneWidth() / (float) v.visibleSteps;
            return { (int) std::floor (x) - 8, 13, 16, 403 };
        }

        juce::Rectangle<int> overview() const { return { StepGrid::laneLeft, StepGrid::overviewTop, grid->laneWidth() + 1, StepGrid::overviewHeight }; }

        Processor processor;
        Sequence sequence;
        ui::Skin skin;
        std::unique_ptr<StepGrid> grid;
        juce::Image image { juce::Image::ARGB, 1500, 478, true, juce::SoftwareImageType() };
    };

    void fullRepaint (benchmark::State& state)
    {
        Rig rig (9, (int) state.range (1));
        rig.zoom ((int) state.range (0));
        rig.render (rig.grid->getLocalBounds()); // the overview image is drawn once
        for (auto _ : state)
            rig.render (rig.grid->getLocalBounds());
    }

    /** One step of the playhead: what playback() costs and what it repaints. */
    void playheadTick (benchmark::State& state)
    {
        Rig rig (9);
        rig.zoom ((int) state.range (0));
        rig.render (rig.grid->getLocalBounds());
        float position = 0.0f;
        const auto advance = (float) rig.grid->view().visibleSteps / (float) rig.grid->laneWidth() * 3.0f; // 3 pixels per tick

        for (auto _ : state)
        {
            const auto old = position;
            position += advance;
            if (position >= (float) rig.grid->view().visibleSteps)
                position = 0.0f;
            rig.grid->playback (position);

            juce::RectangleList<int> dirty;
            dirty.add (rig.column (old));
            dirty.add (rig.column (position));
            dirty.add (rig.overview());
            rig.render (dirty);
        }
    }

    /** With 256 dense tracks: one track down (rows rebind to their parameters) and a full repaint. */
    void scrollOneTrack (benchmark::State& state)
    {
        Rig rig (256);
        rig.zoom (limits::steps);
        rig.render (rig.grid->getLocalBounds());
        int first = 0;
        for (auto _ : state)
        {
            first = (first + 1) % 200;
            rig.grid->scroll (0, first);
            rig.render (rig.grid->getLocalBounds());
        }
    }

    /** With 256 dense tracks: an edit lands, the overview is redrawn from the pattern. */
    void overviewAfterEdit (benchmark::State& state)
    {
        Rig rig (256);
        rig.zoom (limits::steps);
        rig.render (rig.grid->getLocalBounds());
        for (auto _ : state)
        {
            rig.processor.change ([] (Sequence& s) { s.swing = (s.swing + 1) % 50; }, false);
            rig.grid->update (0, 0);
            rig.render (rig.overview());
        }
    }
}

BENCHMARK (fullRepaint)->Args ({ 1024, 824 })->Args ({ 32, 824 })->Args ({ 1024, 1464 })->Args ({ 32, 1464 })->Unit (benchmark::kMicrosecond);
BENCHMARK (playheadTick)->Arg (1024)->Arg (32)->Unit (benchmark::kMicrosecond);
BENCHMARK (scrollOneTrack)->Unit (benchmark::kMicrosecond);
BENCHMARK (overviewAfterEdit)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    return runBenchmarks (argc, argv, { { "playheadTick/1024", "fullRepaint/1024/824" }, { "playheadTick/32", "fullRepaint/32/824" } });
}
