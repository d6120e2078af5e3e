// What keeping the standalone app's work costs on the message thread: one look at the processor
// (a tick, four a second: the edit generation and every parameter's value), and one save of the
// whole state to a file (the state written, then the file replaced), for a factory program and
// for the largest pattern (256 tracks x 1,024 steps, a step on every third track of every page).

#include "BenchMain.h"

#include "core/Processor.h"
#include "standalone/StateKeeper.h"

using namespace kelvo;

namespace
{
void keepBank()
{
    [[maybe_unused]] static auto* kept = new juce::SharedResourcePointer<Bank>();
}

struct Rig
{
    explicit Rig (bool largest)
    {
        folder.getFile().createDirectory();
        processor.loadProgram (13);
        if (largest)
            processor.change ([] (Sequence& s)
            {
                s.tracks = limits::tracks;
                s.setLength (limits::steps);
                for (int page = 0; page < limits::pages; ++page)
                    for (int t = 0; t < limits::tracks; t += 3)
                        s.writeStep (t, page * limits::stepsPerPage + t % limits::stepsPerPage).on = true;
            }, true);
    }

    const juce::TemporaryFile folder;
    Processor processor;
    StateKeeper keeper { processor, folder.getFile().getChildFile ("Kelvo Lab.state") };
};

void tickWithoutChange (benchmark::State& state)
{
    keepBank();
    Rig rig (false);
    double now = 0.0;
    for (auto _ : state)
        rig.keeper.check (now += 250.0);
}

void save (benchmark::State& state)
{
    keepBank();
    Rig rig (state.range (0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize (rig.keeper.save());
    state.counters["bytes"] = (double) rig.keeper.getFile().getSize();
}
} // namespace

BENCHMARK (tickWithoutChange)->Unit (benchmark::kMicrosecond);
BENCHMARK (save)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runBenchmarks (argc, argv, {});
}
