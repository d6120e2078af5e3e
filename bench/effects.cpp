// Cost per output sample of each effect while it is active, of the whole chain with every effect
// active, and of the idle path, each next to a baseline measured in the same run: the chain with
// every return at 0 (dry mix through the master stage only).
//
// Goals: the idle path over a silent second costs under 0.1% of one core at 48 kHz; the chain with
// every effect active costs under 1 microsecond per output sample.

#include "core/TrackStrip.h"
#include "effects/Effects.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace kelvo;

namespace
{
// Summary::print also uses this rate to work out the idle share, and its printed text says 48 kHz,
// so the two have to change together.
constexpr double rate = 48000.0;
// Every local buffer holds exactly this many samples, and each block-wise benchmark processes one
// such buffer per iteration.
constexpr int block = EffectsChain::maxSubBlock;

/** One sub-block of noise on every bus, mixed by the strip of a track sending to every effect. */
MixBuses noiseBuses (float sendLevel)
{
    // The fixed seed gives every benchmark the same noise, so their figures can be compared with
    // each other and between runs. Subtracting 0.5 centres the values on zero, from -0.5 to just
    // under 0.5.
    juce::Random random (7);
    float left[block], right[block];
    for (int i = 0; i < block; ++i)
    {
        left[i] = random.nextFloat() - 0.5f;
        right[i] = random.nextFloat() - 0.5f;
    }

    TrackStrip strip;
    std::array<float, MixBuses::sendCount> sends;
    // The level arrives as a fraction and is passed on times 100, so 0.8 becomes 80.
    sends.fill (sendLevel * 100.0f);
    strip.setTargets (sends, true, 0.0f, 0, true);
    MixBuses buses;
    strip.mix (nullptr, left, right, block, buses);
    return buses;
}

StereoSample at (const MixBuses::Stereo& bus, int i)
{
    return { bus[0][(size_t) i], bus[1][(size_t) i] };
}

// Has to be called after the timing loop, when state.iterations() is the final count. kIsRate
// divides the sample count by the elapsed CPU time and kInvert turns that round, so the stored
// value is in seconds per sample despite the counter's name: 1,000,000 samples in 0.05 s give
// 20,000,000 per second, stored as 5e-8. Summary multiplies by 1e9 to get 50 ns.
void perSample (benchmark::State& state)
{
    state.SetItemsProcessed ((int64_t) state.iterations() * block);
    state.counters["ns/sample"] = benchmark::Counter ((double) state.iterations() * block,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Returns the effect it was given, so that set() can be chained on and runs after prepare().
template <typename Effect>
Effect& prepared (Effect& effect)
{
    effect.prepare (rate);
    return effect;
}

//==================================================================================================
void drive (benchmark::State& state)
{
    Drive d;
    // Drive gets the sample rate through set() and has no prepare() step here, unlike the other
    // effects.
    d.set (22.0f, 62.0f, rate);
    const auto buses = noiseBuses (0.8f);
    StereoSample a, b;
    for (auto _ : state)
        for (int i = 0; i < block; ++i)
        {
            // The result is kept alive for each sample, so the figure includes storing it. The
            // block-wise benchmarks below do this once per block.
            d.process (at (buses.sends[MixBuses::drive], i), at (buses.driveToRoom, i), a, b);
            benchmark::DoNotOptimize (a);
            benchmark::DoNotOptimize (b);
        }
    perSample (state);
}

void echoAndCrusher (benchmark::State& state)
{
    SendEffects sends;
    prepared (sends).set (124.0, 3.0f, 38.0f, 7.0f, 6.0f);
    const auto buses = noiseBuses (0.8f);
    StereoSample e, c;
    for (auto _ : state)
        for (int i = 0; i < block; ++i)
        {
            // One call handles both sends, so the figure is the cost of the echo and the crusher
            // together.
            sends.process (at (buses.sends[MixBuses::echo], i), at (buses.sends[MixBuses::crush], i), e, c);
            benchmark::DoNotOptimize (e);
            benchmark::DoNotOptimize (c);
        }
    perSample (state);
}

void stereoDelay (benchmark::State& state)
{
    StereoDelay delay;
    prepared (delay).set (285.0f, 36.0f);
    const auto buses = noiseBuses (0.8f);
    for (auto _ : state)
        for (int i = 0; i < block; ++i)
            benchmark::DoNotOptimize (delay.process (at (buses.sends[MixBuses::delay], i)));
    perSample (state);
}

void room (benchmark::State& state)
{
    Room r;
    prepared (r).set (55.0f, 1.15f, false);
    const auto buses = noiseBuses (0.8f);
    float left[block], right[block];
    for (auto _ : state)
    {
        // The room works in place, so the noise is copied in afresh for each pass; otherwise it
        // would be fed its own output. The copy is inside the timed loop and counts towards the
        // figure.
        std::copy_n (buses.sends[MixBuses::room][0].data(), block, left);
        std::copy_n (buses.sends[MixBuses::room][1].data(), block, right);
        r.processStereo (left, right, block);
        benchmark::DoNotOptimize (left);
    }
    perSample (state);
}

void hall (benchmark::State& state)
{
    Hall h;
    prepared (h).set (72.0f, 42.0f);
    const auto buses = noiseBuses (0.8f);
    float left[block], right[block];
    for (auto _ : state)
    {
        // Copied on each pass for the same reason as in room().
        std::copy_n (buses.sends[MixBuses::reverb][0].data(), block, left);
        std::copy_n (buses.sends[MixBuses::reverb][1].data(), block, right);
        h.process (left, right, block);
        benchmark::DoNotOptimize (left);
    }
    perSample (state);
}

void masterStage (benchmark::State& state)
{
    MasterStage m;
    m.prepare (rate);
    m.set (-3.0f, 50.0f);
    const auto buses = noiseBuses (0.8f);
    float in[block], preview[block], left[block], right[block];
    for (int i = 0; i < block; ++i)
    {
        in[i] = buses.dry[0][(size_t) i] * 3.0f; // reaches the soft clipper's knee
        preview[i] = 0.01f;
    }
    for (auto _ : state)
    {
        // The same input serves as left and right. The output goes to separate arrays, so each
        // pass starts from unchanged input.
        m.process (in, in, preview, left, right, block);
        benchmark::DoNotOptimize (left);
    }
    perSample (state);
}

//==================================================================================================
void runChain (benchmark::State& state, const EffectSettings& settings)
{
    EffectsChain chain;
    chain.prepare (rate, 512);
    const auto buses = noiseBuses (0.8f);
    float left[block], right[block];
    for (auto _ : state)
    {
        // Inside the timed loop on purpose of measurement: the figure covers one parameter update
        // per sub-block as well as the processing.
        chain.setParameters (settings, 124.0);
        chain.process (buses, block, left, right, nullptr);
        benchmark::DoNotOptimize (left);
    }
    perSample (state);
}

void chainDryOnly (benchmark::State& state)
{
    EffectSettings s;
    s.driveMix = s.roomMix = s.echoMix = s.crushMix = s.delayMix = s.hallMix = 0.0f;
    s.driveOn = s.roomOn = s.echoOn = s.crushOn = s.delayOn = s.reverbOn = 0.0f;
    // The sends still carry signal, so the effects run; only their returns are off. A true
    // dry-only baseline feeds silence to every send.
    EffectsChain chain;
    chain.prepare (rate, 512);
    // Send level 0 here against 0.8 in runChain(), so the two chain figures differ in what the
    // sends carry as well as in the settings.
    auto buses = noiseBuses (0.0f);
    float left[block], right[block];
    for (auto _ : state)
    {
        chain.setParameters (s, 124.0);
        chain.process (buses, block, left, right, nullptr);
        benchmark::DoNotOptimize (left);
    }
    perSample (state);
}

void chainAllActive (benchmark::State& state)
{
    EffectSettings s; // every effect on at its default return
    s.punch = 50.0f;
    runChain (state, s);
}

void chainIdle (benchmark::State& state)
{
    // This chain is never given any input. The timed loop covers the parameter update, the idle
    // check and the skip.
    EffectsChain chain;
    chain.prepare (rate, 512);
    const EffectSettings s;
    float left[block], right[block];
    for (auto _ : state)
    {
        chain.setParameters (s, 124.0); // once per block; blocks of one sub-block are the worst case
        if (chain.isIdle())
            chain.skipIdle (block, left, right);
        benchmark::DoNotOptimize (left);
    }
    perSample (state);
}

/** Keeps each benchmark's ns/sample and prints the figures against the goals at the end. */
class Summary : public benchmark::ConsoleReporter
{
public:
    // A repeated name overwrites its earlier figure, so with repetitions the last one stays.
    // Aggregates carry a suffix such as "_median" and get entries of their own, which print() does
    // not look up.
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            const auto found = run.counters.find ("ns/sample");
            if (found != run.counters.end())
                figures[run.benchmark_name()] = found->second.value * 1.0e9;
        }
        // The base class prints the usual table; without this call only the closing summary would
        // appear.
        ConsoleReporter::ReportRuns (runs);
    }

    void print() const
    {
        const auto figure = [this] (const char* name)
        {
            const auto f = figures.find (name);
            // A benchmark that did not run, for example because of a filter, reads as 0. The ratio
            // below checks the baseline for that before dividing.
            return f == figures.end() ? 0.0 : f->second;
        };
        const double baseline = figure ("chainDryOnly");

        std::printf ("\nCost per output sample (ns), and against the dry-only chain (%.1f ns):\n", baseline);
        for (const char* name : { "drive", "echoAndCrusher", "stereoDelay", "room", "hall", "masterStage",
                                  "chainAllActive", "chainIdle" })
        {
            const double ns = figure (name);
            std::printf ("  %-16s %9.2f ns  %6.2fx\n", name, ns, baseline > 0.0 ? ns / baseline : 0.0);
        }

        // Nanoseconds per sample times samples per second gives the nanoseconds spent per second
        // of audio. At 20 ns that is 960,000 ns, or 0.096% of a core.
        const double idleShare = figure ("chainIdle") * rate / 1.0e9 * 100.0;
        const double allActive = figure ("chainAllActive") / 1000.0;
        std::printf ("\nIdle path: %.4f%% of one core for a silent second at 48 kHz (goal under 0.1%%): %s\n",
                     idleShare, idleShare < 0.1 ? "met" : "MISSED");
        std::printf ("Every effect active: %.3f us per output sample (goal under 1 us): %s\n",
                     allActive, allActive < 1.0 ? "met" : "MISSED");
    }

private:
    // Nanoseconds per sample, keyed by the benchmark's reported name.
    std::map<std::string, double> figures;
};
}

// Registered without arguments, so each reported name is the bare function name that print() looks
// up. Adding ->Arg (8) to room would report it as "room/8", and the lookup would no longer find
// it.
BENCHMARK (drive);
BENCHMARK (echoAndCrusher);
BENCHMARK (stereoDelay);
BENCHMARK (room);
BENCHMARK (hall);
BENCHMARK (masterStage);
BENCHMARK (chainDryOnly);
BENCHMARK (chainAllActive);
BENCHMARK (chainIdle);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    // Stays in force on this thread until main returns, so very small values in feedback paths are
    // flushed to zero and do not slow the measured code.
    juce::ScopedNoDenormals noDenormals;
    Summary summary;
    benchmark::RunSpecifiedBenchmarks (&summary);
    // Has to follow the run, which fills the figures through ReportRuns().
    summary.print();
    benchmark::Shutdown();
    return 0;
}
