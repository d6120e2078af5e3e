// The cost of the pattern model's copies and of the audio thread's pick-up of edits.
#include "BenchMain.h"
#include "core/ProcessorTestAccess.h"

#include <chrono>

using namespace kelvo;

namespace
{
    Sequence fullSequence()
    {
        Sequence s;
        s.setLength (1024);
        s.tracks = 256;
        // Moves one track and 16 steps on each round, so page 3 turns on step 48 of track 3.
        for (int page = 0; page < limits::pages; ++page)
            s.writeStep (page % 256, page * 16).on = true;
        return s;
    }

    void copySequence (benchmark::State& state)
    {
        const auto source = fullSequence();
        for (auto _ : state)
        {
            Sequence copy = source;
            // Keeps the compiler from dropping the otherwise unused copy.
            benchmark::DoNotOptimize (copy);
        }
    }

    /** One pick-up by the audio thread after an edit that changed `pages` pages. */
    void pickUp (benchmark::State& state)
    {
        const auto pages = (int) state.range (0);
        Processor processor;
        processor.change ([] (Sequence& s) { s = fullSequence(); }, true);
        // Takes up the full pattern untimed, so the loop measures only its own edits.
        ProcessorTestAccess::pickUp (processor);

        int k = 0;
        for (auto _ : state)
        {
            ++k;
            processor.change ([pages, k] (Sequence& s)
            {
                // Velocities stay in 1 to 127 and differ between successive rounds: k = 126 gives
                // 127, k = 127 gives 1. With 64 pages the last step written is 1008, inside the
                // length of 1024.
                for (int page = 0; page < pages; ++page)
                    s.writeStep (0, page * 16).vel = (std::uint8_t) (k % 127 + 1);
            }, false);

            // The clock starts after the edit, leaving its cost out.
            const auto start = std::chrono::steady_clock::now();
            ProcessorTestAccess::pickUp (processor);
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime (std::chrono::duration<double> (end - start).count());
        }
    }
}

BENCHMARK (copySequence);
// UseManualTime makes the reported time the one given to SetIterationTime.
BENCHMARK (pickUp)->Arg (1)->Arg (64)->UseManualTime();

int main (int argc, char** argv)
{
    // These names must follow the registrations above, argument and manual_time suffix included.
    return runBenchmarks (argc, argv, { { "pickUp/64/manual_time", "pickUp/1/manual_time" },
                                        { "pickUp/1/manual_time", "copySequence" } });
}
