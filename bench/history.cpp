// What the undo history costs on the largest pattern (256 tracks x 1,024 steps, every page
// allocated): the memory that 100 entries hold beyond the pattern itself, with one step changed
// between entries (pages are shared, so each entry keeps only the page its edit replaced) and
// with every page changed between entries (the worst case, bounded by the stack's 48 entries);
// and the time of one remembered edit and of one undo and redo.
//
// Memory is counted, not sampled: the distinct pages an entry set references that the current
// pattern does not, plus the entries' own size. Printed before the timings.

#include "BenchMain.h"

#include "core/Processor.h"
#include "surface/Surface.h"

#include <cstdio>
#include <set>

using namespace kelvo;

namespace
{
void keepBank()
{
    [[maybe_unused]] static auto* kept = new juce::SharedResourcePointer<Bank>();
}

Sequence largestPattern()
{
    Sequence s;
    s.tracks = limits::tracks;
    s.setLength (limits::steps);
    for (int page = 0; page < limits::pages; ++page)
        for (int t = 0; t < limits::tracks; t += 3)
            s.writeStep (t, page * limits::stepsPerPage + t % limits::stepsPerPage).on = true;
    return s;
}

/** Bytes that `entries` keep alive beyond `current`: pages it does not share, and the entries. */
size_t historyBytes (const std::vector<Surface::History>& entries, const Sequence& current)
{
    std::set<const Page*> held;
    for (const auto& e : entries)
        for (const auto& slot : e.sequence.pages.slots)
            if (slot != nullptr)
                held.insert (slot.get());
    for (const auto& slot : current.pages.slots)
        held.erase (slot.get());

    size_t bytes = held.size() * sizeof (Page);
    for (const auto& e : entries)
        bytes += sizeof (Surface::History) + e.strips.capacity() * sizeof (e.strips[0]);
    return bytes;
}

/** 100 entries taken as the surface takes them, each followed by an edit of one step or of
    every page; returns the bytes they hold. */
size_t hundredEntries (Processor& processor, bool everyPage)
{
    std::vector<Surface::History> entries;
    for (int i = 0; i < 100; ++i)
    {
        entries.push_back ({ processor.snapshot(), 0, 0, {} });
        processor.change ([i, everyPage] (Sequence& s)
        {
            for (int page = 0; page < (everyPage ? limits::pages : 1); ++page)
                s.writeStep (i % limits::tracks, (page + i) % limits::pages * limits::stepsPerPage).vel = (std::uint8_t) (1 + i % 100);
        }, false);
    }
    return historyBytes (entries, processor.snapshot());
}

void printMemory()
{
    keepBank();
    Processor processor;
    processor.change ([] (Sequence& s) { s = largestPattern(); }, true);
    const double fullCopy = (double) limits::pages * sizeof (Page);

    const auto oneStep = hundredEntries (processor, false);
    const auto allPages = hundredEntries (processor, true);
    std::printf ("one full copy of the pattern's pages: %.0f KiB\n", fullCopy / 1024.0);
    std::printf ("100 entries, one step changed between them: %.0f KiB (%.1f KiB an entry; %.2f %% of 100 full copies)\n",
                 (double) oneStep / 1024.0, (double) oneStep / 102400.0, 100.0 * (double) oneStep / (100.0 * fullCopy));
    std::printf ("100 entries, every page changed between them: %.0f KiB\n", (double) allPages / 1024.0);

    // The surface's own stack after 100 remembered edits of one step, and of every page.
    for (const bool everyPage : { false, true })
    {
        Surface surface (processor, {});
        for (int i = 0; i < 100; ++i)
        {
            surface.remember (0, 0);
            processor.change ([i, everyPage] (Sequence& s)
            {
                for (int page = 0; page < (everyPage ? limits::pages : 1); ++page)
                    s.writeStep (i % limits::tracks, (page + i) % limits::pages * limits::stepsPerPage).on ^= true;
            }, false);
        }
        std::printf ("the surface's stack after 100 edits of %s: %zu entries, %.0f KiB\n", everyPage ? "every page" : "one step",
                     surface.undoStack.size(), (double) historyBytes (surface.undoStack, processor.snapshot()) / 1024.0);
    }
}

struct Rig
{
    Rig()
    {
        keepBank();
        processor.change ([] (Sequence& s) { s = largestPattern(); }, true);
        surface = std::make_unique<Surface> (processor, std::function<void()> {});
    }
    Processor processor;
    std::unique_ptr<Surface> surface;
};

void rememberedEdit (benchmark::State& state)
{
    Rig rig;
    int i = 0;
    for (auto _ : state)
    {
        rig.surface->remember (0, 0);
        rig.processor.change ([k = i++] (Sequence& s) { s.writeStep (k % limits::tracks, k % limits::steps).on ^= true; }, false);
    }
}

void undoAndRedo (benchmark::State& state)
{
    Rig rig;
    rig.surface->remember (0, 0);
    rig.processor.change ([] (Sequence& s) { s.writeStep (0, 0).on ^= true; }, false);
    for (auto _ : state)
    {
        rig.surface->historyMove (false);
        rig.surface->historyMove (true);
    }
}

BENCHMARK (rememberedEdit)->Unit (benchmark::kMicrosecond);
BENCHMARK (undoAndRedo)->Unit (benchmark::kMicrosecond);
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    printMemory();
    return runBenchmarks (argc, argv, { { "undoAndRedo", "rememberedEdit" } });
}
