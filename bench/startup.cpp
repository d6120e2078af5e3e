// Start-up cost and resident memory, each measured in a fresh process (the sound bank is built
// once per process): the CPU time from loading the plug-in to its first processed block, then of
// a second instance in the same process, and the resident memory after each; once through the
// built VST3 bundle as a host loads it (scanned once, by the first instance), once on the
// processor linked in, where the resident memory is also taken with every sound of the library
// made (split into ordinary memory and pages of the binary's file). Goals: first block at most 0.5 s of
// CPU, a second instance at most 20 ms, one instance at most 200 MB resident. Each figure is the
// median of five processes; the hosted second instance's part beyond the processor's own start
// is printed too. Run it on one core:
//   taskset -c 0 kelvo_bench_startup [BUNDLE.vst3]   (another build's bundle, to compare)
// Also a host's plug-in scan (an instance made and destroyed) followed by the real instance, on the
// processor linked in: the real instance's CPU time with the bank kept from the scan, against the
// same with the bank let go in between (as when the last instance freed it at once).
// The instructions of a second instance alone, repeatable on a busy machine:
//   valgrind --tool=callgrind --collect-atstart=no kelvo_bench_startup --hosted-second [BUNDLE.vst3]
//   (or --in-process-second); callgrind then counts only the second instance's start.

#include "core/Processor.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include "Callgrind.h"
#include <ctime>

namespace
{
using namespace kelvo;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

double cpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

/** A figure of /proc/self/status ("VmRSS", "RssAnon", "RssFile"), in MB. */
double residentMegabytes (const char* field = "VmRSS")
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    const auto line = status.fromFirstOccurrenceOf (juce::String (field) + ":", false, false).upToFirstOccurrenceOf ("\n", false, false);
    return line.trim().getDoubleValue() / 1024.0; // kB
}

void firstBlock (juce::AudioProcessor& processor)
{
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

juce::String bundle = KELVO_VST3_BUNDLE;

/** Loads the bundle as a host does: it scans the bundle once (the first instance pays for that)
    and makes every instance from the description it found. */
std::unique_ptr<juce::AudioProcessor> loadBundle (juce::VST3PluginFormat& format)
{
    static juce::OwnedArray<juce::PluginDescription> found;
    if (found.isEmpty())
        format.findAllTypesForFile (found, bundle);
    if (found.isEmpty())
        return {};
    juce::String error;
    return format.createInstanceFromDescription (*found[0], rate, blockSize, error);
}

/** A host's scan and then its real instance, run in a child process: prints the CPU seconds of
    the scan and of the real instance up to its first block. `keep` false lets go of the bank the
    scan left built, so the real instance builds it again. */
int measureAfterScan (bool keep)
{
    const auto t0 = cpuSeconds();
    {
        Processor scanned;
    }
    if (! keep)
        BankLinger::releaseNow();
    const auto t1 = cpuSeconds();
    Processor real;
    firstBlock (real);
    const auto t2 = cpuSeconds();
    std::printf ("%.6f %.6f\n", t1 - t0, t2 - t1);
    return 0;
}

/** One measurement, run in a child process: prints "first second rss1 rss2 [rssFull]". When
    `countSecond` is set, callgrind collects during the second instance's start only. */
int measure (bool hosted, bool countSecond = false)
{
    juce::VST3PluginFormat format;
    std::vector<std::unique_ptr<juce::AudioProcessor>> instances;
    const auto make = [&]() -> bool
    {
        instances.push_back (hosted ? loadBundle (format) : std::make_unique<Processor>());
        if (instances.back() == nullptr)
            return false;
        firstBlock (*instances.back());
        return true;
    };

    const auto t0 = cpuSeconds();
    if (! make())
        return 1;
    const auto t1 = cpuSeconds();
    const auto rss1 = residentMegabytes();
    if (countSecond)
        CALLGRIND_TOGGLE_COLLECT;
    make();
    if (countSecond)
        CALLGRIND_TOGGLE_COLLECT;
    const auto t2 = cpuSeconds();
    const auto rss2 = residentMegabytes();

    std::printf ("%.6f %.6f %.1f %.1f", t1 - t0, t2 - t1, rss1, rss2);
    if (! hosted)
    {
        instances.pop_back();
        static_cast<Processor&> (*instances.front()).bank->prepareAll();
        std::printf (" %.1f %.1f %.1f", residentMegabytes(), residentMegabytes ("RssAnon"), residentMegabytes ("RssFile"));
    }
    std::printf ("\n");
    return 0;
}

juce::StringArray runChild (const char* self, const char* mode, const juce::String& bundlePath)
{
    juce::ChildProcess child;
    if (! child.start (juce::StringArray { self, mode, bundlePath }, juce::ChildProcess::wantStdOut))
        return {};
    const auto out = child.readAllProcessOutput();
    return juce::StringArray::fromTokens (out.trim(), " ", "");
}

/** Each figure's median over `runs` children; empty when any run failed. */
std::vector<double> medianOfRuns (const char* self, const char* mode, const juce::String& bundlePath, int runs)
{
    std::vector<std::vector<double>> figures;
    for (int r = 0; r < runs; ++r)
    {
        const auto values = runChild (self, mode, bundlePath);
        if (values.isEmpty() || (! figures.empty() && (size_t) values.size() != figures.size()))
            return {};
        figures.resize ((size_t) values.size());
        for (int i = 0; i < values.size(); ++i)
            figures[(size_t) i].push_back (values[i].getDoubleValue());
    }

    std::vector<double> medians;
    for (auto& f : figures)
    {
        std::sort (f.begin(), f.end());
        medians.push_back (f[f.size() / 2]);
    }
    return medians;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::String mode = argc > 1 ? argv[1] : "";
    if (argc > 2)
        bundle = argv[2];
    if (mode == "--hosted")
        return measure (true);
    if (mode == "--in-process")
        return measure (false);
    if (mode == "--after-scan" || mode == "--after-scan-unkept")
        return measureAfterScan (mode == "--after-scan");
    if (mode == "--hosted-second" || mode == "--in-process-second")
        return measure (mode == "--hosted-second", true);
    if (argc > 1)
        bundle = argv[1];

    // Each figure is the median of five fresh processes.
    std::map<juce::String, double> secondInstance;
    for (const auto* mode : { "--hosted", "--in-process" })
    {
        const auto values = medianOfRuns (argv[0], mode, bundle, 5);
        if (values.size() < 4)
        {
            std::printf ("%s: the measurement failed\n", mode);
            continue;
        }
        secondInstance[mode] = values[1];
        std::printf ("%-12s first block %.3f s CPU, second instance %.1f ms CPU; resident %.0f MB, with two instances %.0f MB",
                     mode + 2, values[0], values[1] * 1000.0, values[2], values[3]);
        if (values.size() > 6)
            std::printf (", every sound made %.0f MB (%.0f MB of memory, %.0f MB of the binary's file)",
                         values[4], values[5], values[6]);
        std::printf ("\nratio %s first block / 0.5 s = %.2f\nratio %s second instance / 20 ms = %.2f\nratio %s resident / 200 MB = %.2f\n",
                     mode + 2, values[0] / 0.5, mode + 2, values[1] / 0.02, mode + 2, values[2] / 200.0);
        if (values.size() > 4)
            std::printf ("ratio %s resident with every sound / 200 MB = %.2f\n", mode + 2, values[4] / 200.0);
    }

    // What a hosted second instance costs beyond the processor's own start: JUCE's VST3 wrapper
    // (its parameter and unit lists) and the host's side of JUCE's VST3 hosting.
    if (secondInstance.size() == 2)
        std::printf ("second instance beyond the processor (VST3 wrapper and hosting) %.1f ms CPU of %.1f ms\n",
                     (secondInstance["--hosted"] - secondInstance["--in-process"]) * 1000.0, secondInstance["--hosted"] * 1000.0);

    const auto kept = runChild (argv[0], "--after-scan", bundle);
    const auto unkept = runChild (argv[0], "--after-scan-unkept", bundle);
    if (kept.size() >= 2 && unkept.size() >= 2)
        std::printf ("after a scan  real instance %.1f ms CPU with the bank kept, %.1f ms with it built again\n"
                     "ratio after a scan kept / built again = %.2f\n",
                     kept[1].getDoubleValue() * 1000.0, unkept[1].getDoubleValue() * 1000.0,
                     kept[1].getDoubleValue() / unkept[1].getDoubleValue());
    return 0;
}
