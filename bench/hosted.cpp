// What a host pays per block: factory program 0 following a playing host transport at 48 kHz in
// blocks of 256 samples, once on the processor in this process and once on the built VST3 bundle
// loaded through JUCE's VST3 hosting (wrapper, parameter exchange, MIDI and context on both
// sides). Goal: the hosted block at most 1.2 times the in-process one.
// Where the difference goes: the processor's own block costs the same instructions on both
// paths; per block the framework scans a change flag for every parameter, on the host side over
// all 5,181 the plug-in exposes (its 3,099, "Bypass", "Program" and the 2,080 controller
// parameters that deliver MIDI controllers) and in the wrapper over its 3,101.
// The instructions of 1,000 blocks, repeatable on a busy machine:
//   valgrind --tool=callgrind --collect-atstart=no kelvo_bench_hosted --count-hosted
//   (or --count-in-process); callgrind then counts only those blocks.

#include "BenchMain.h"
#include "core/Processor.h"

#include "Callgrind.h"

namespace
{
using namespace kelvo;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** A host transport that plays at 120 bpm from the start and advances by each block. */
struct PlayingHost : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (samples);
        info.setTimeInSeconds ((double) samples / rate);
        info.setPpqPosition ((double) samples / rate * 2.0);
        info.setPpqPositionOfLastBarStart (std::floor ((double) samples / rate * 0.5) * 4.0);
        return info;
    }

    juce::int64 samples = 0;
};

struct Rig
{
    explicit Rig (std::unique_ptr<juce::AudioProcessor> p) : processor (std::move (p))
    {
        processor->setPlayHead (&host);
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
        for (int b = 0; b < 400; ++b) // fill the voices before measuring
            block();
    }

    ~Rig()
    {
        processor->releaseResources();
        processor->setPlayHead (nullptr);
    }

    void block()
    {
        midi.clear();
        processor->processBlock (buffer, midi);
        host.samples += blockSize;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    PlayingHost host;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

std::unique_ptr<juce::AudioProcessor> loadBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, KELVO_VST3_BUNDLE);
    if (found.isEmpty())
        return {};
    juce::String error;
    return format.createInstanceFromDescription (*found[0], rate, blockSize, error);
}

void run (benchmark::State& state, Rig& rig)
{
    for (auto _ : state)
        rig.block();
}

void InProcess (benchmark::State& state)
{
    Rig rig (std::make_unique<Processor>());
    run (state, rig);
}
BENCHMARK (InProcess)->Unit (benchmark::kMicrosecond)->MinTime (1.0);

void Hosted (benchmark::State& state)
{
    auto bundle = loadBundle();
    if (bundle == nullptr)
    {
        state.SkipWithError ("The VST3 bundle could not be loaded.");
        return;
    }
    Rig rig (std::move (bundle));
    run (state, rig);
}
BENCHMARK (Hosted)->Unit (benchmark::kMicrosecond)->MinTime (1.0);

/** Runs 1,000 blocks after the warm-up with callgrind collecting during those blocks only. */
int countBlocks (bool hosted)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = hosted ? loadBundle() : std::make_unique<Processor>();
    if (processor == nullptr)
        return 1;
    Rig rig (std::move (processor));
    CALLGRIND_TOGGLE_COLLECT;
    for (int b = 0; b < 1000; ++b)
        rig.block();
    CALLGRIND_TOGGLE_COLLECT;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1 && (juce::String (argv[1]) == "--count-hosted" || juce::String (argv[1]) == "--count-in-process"))
        return countBlocks (juce::String (argv[1]) == "--count-hosted");
    return runBenchmarks (argc, argv, { { "Hosted/min_time:1.000", "InProcess/min_time:1.000" } });
}
