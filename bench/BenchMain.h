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
        {
            times[run.benchmark_name()] = run.GetAdjustedRealTime(); // an aggregate's name ends in "_median" etc.
            for (const auto& [name, counter] : run.counters)
                counters[run.benchmark_name()][name] = counter.value;
        }
        benchmark::ConsoleReporter::ReportRuns (runs);
    }

    std::map<std::string, double> times;
    std::map<std::string, std::map<std::string, double>> counters;
};

/** A figure with the most it may be: a benchmark's counter, or the ratio of two benchmarks'
    times (medians when the benchmarks ran with repetitions). */
struct Goal
{
    std::string benchmark, counter;  // a counter of `benchmark`...
    std::string denominator = {};    // ...or, when this is set, the ratio of the two times
    double most = 0.0;
};

inline void reportGoals (const RatioReporter& reporter, const std::vector<Goal>& goals)
{
    for (const auto& goal : goals)
    {
        double value = -1.0;
        std::string what;
        if (goal.denominator.empty())
        {
            what = goal.benchmark + " " + goal.counter;
            for (const auto& name : { goal.benchmark + "_median", goal.benchmark })
            {
                const auto run = reporter.counters.find (name);
                if (run != reporter.counters.end() && run->second.count (goal.counter) != 0)
                {
                    value = run->second.at (goal.counter);
                    break;
                }
            }
        }
        else
        {
            what = goal.benchmark + " / " + goal.denominator;
            const auto time = [&reporter] (const std::string& name)
            {
                const auto median = reporter.times.find (name + "_median");
                const auto single = reporter.times.find (name);
                return median != reporter.times.end() ? median->second : single != reporter.times.end() ? single->second : -1.0;
            };
            if (time (goal.benchmark) > 0.0 && time (goal.denominator) > 0.0)
                value = time (goal.benchmark) / time (goal.denominator);
        }

        if (value >= 0.0)
            std::printf ("goal %s = %.3g, at most %.3g: %s (ratio to the goal %.2f)\n", what.c_str(), value, goal.most,
                         value <= goal.most ? "met" : "not met", value / goal.most);
    }
}

inline int runBenchmarks (int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& ratios,
                          const std::vector<Goal>& goals = {})
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    for (const auto& [numerator, denominator] : ratios)
        if (reporter.times.count (numerator) != 0 && reporter.times.count (denominator) != 0)
            std::printf ("ratio %s / %s = %.2f\n", numerator.c_str(), denominator.c_str(),
                         reporter.times[numerator] / reporter.times[denominator]);
    reportGoals (reporter, goals);
    benchmark::Shutdown();
    return 0;
}
