// A check that the sound did not change: renders the first seconds of every factory program on a
// fresh processor (internal clock, 48 kHz, blocks of 256) and writes them as raw floats to a
// folder, or compares them with the files an earlier build wrote there and prints the largest
// difference (goal: at most 1e-6). Keep the folder outside the repository.
//
//   kelvo_bench_renders --write DIR [SECONDS]     (before a change)
//   kelvo_bench_renders --compare DIR [SECONDS]   (after it, with the same length)

#include "core/Processor.h"

#include <cstdio>

namespace
{
using namespace kelvo;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;
int seconds = 2;

std::vector<float> render (int program)
{
    Processor processor;
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    processor.loadProgram (program);
    processor.startTransport();

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> out;
    const auto blocks = (int) (seconds * rate) / blockSize;
    out.reserve ((size_t) blocks * blockSize * 2);
    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();
        processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            out.insert (out.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
    }
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::String mode = argc > 1 ? argv[1] : "";
    if (argc < 3 || argc > 4 || (mode != "--write" && mode != "--compare"))
    {
        std::printf ("usage: kelvo_bench_renders --write DIR [SECONDS] | --compare DIR [SECONDS]\n");
        return 2;
    }
    if (argc == 4)
        seconds = std::max (1, juce::String (argv[3]).getIntValue());

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    folder.createDirectory();

    const auto programs = Processor().getNumPrograms();
    double largest = 0.0;
    int worst = -1, missing = 0;
    for (int p = 0; p < programs; ++p)
    {
        const auto samples = render (p);
        const auto file = folder.getChildFile ("program" + juce::String (p) + ".f32");
        if (mode == "--write")
        {
            file.replaceWithData (samples.data(), samples.size() * sizeof (float));
            continue;
        }

        juce::MemoryBlock stored;
        if (! file.loadFileAsData (stored) || stored.getSize() != samples.size() * sizeof (float))
        {
            ++missing;
            continue;
        }
        const auto* before = static_cast<const float*> (stored.getData());
        for (size_t i = 0; i < samples.size(); ++i)
        {
            const auto difference = std::abs ((double) samples[i] - (double) before[i]);
            if (difference > largest)
            {
                largest = difference;
                worst = p;
            }
        }
    }

    if (mode == "--write")
        std::printf ("wrote %d programs (%d s each) to %s\n", programs, seconds, folder.getFullPathName().toRawUTF8());
    else
        std::printf ("%d programs compared, %d missing; largest difference %.3g (program %d); ratio to 1e-6 = %.3f\n",
                     programs - missing, missing, largest, worst, largest / 1e-6);
    return 0;
}
