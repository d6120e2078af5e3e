#pragma once

#include <JuceHeaders.h>
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

/** Runs the registered benchmarks with the console reporter, then prints each requested ratio
    of two benchmarks' real times per iteration, measured in the same run. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        benchmark::ConsoleReporter::ReportRuns (runs);
    }

    std::map<std::string, double> times;
};

inline int runBenchmarks (int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& ratios)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    for (const auto& [numerator, denominator] : ratios)
        if (reporter.times.count (numerator) != 0 && reporter.times.count (denominator) != 0)
            std::printf ("ratio %s / %s = %.2f\n", numerator.c_str(), denominator.c_str(),
                         reporter.times[numerator] / reporter.times[denominator]);
    benchmark::Shutdown();
    return 0;
}
