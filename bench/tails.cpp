// The cost of silent tails: after one loud hit through every effect, the engine keeps rendering
// while voices, echo, room and hall die away into the denormal range. Flush-to-zero on the audio
// thread keeps that as cheap as a plain silent block; the ratio printed compares the two.
//
// Once every tail has ended the engine must be back on its idle path: `afterTails` times blocks
// long after one hit through the default sends (drive and room) with the darkest drive tone, and
// its ratio to `neverSounded` should be about 1.

#include "BenchMain.h"
#include "core/Processor.h"

namespace
{
using namespace kelvo;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** A processor with one bank sound on track 0, every send open and every effect on (or, with
    `defaultSends`, the default sends and mixes). */
std::unique_ptr<Processor> makeEngine (bool defaultSends = false)
{
    juce::SharedResourcePointer<Bank> bank;
    if (bank->sounds.empty())
    {
        Sound sound;
        sound.name = "bench hit";
        std::vector<float> samples (16000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::sin (0.05f * (float) i) * std::exp (-6.0f * (float) i / (float) samples.size());
        sound.samples.push_back (std::move (samples));
        bank->sounds.push_back (std::move (sound));
    }

    auto p = std::make_unique<Processor>();
    p->change ([] (Sequence& s) { s.tracks = 1; s.lanes[0] = 0; s.midiOnly = true; s.host = false; }, true);
    if (defaultSends)
    {
        p->setParam ("tone", 0.0f);
        p->prepareToPlay (rate, blockSize);
        return p;
    }
    for (const auto* id : params::sendIds)
        p->setParam (juce::String (id) + "1", 100.0f);
    for (const auto* id : { "driveMix", "roomMix", "echoMix", "crushMix", "delayMix", "hallMix" })
        p->setParam (id, 60.0f);
    p->setParam ("echoFeedback", 85.0f);
    p->setParam ("delayFeedback", 85.0f);
    p->prepareToPlay (rate, blockSize);
    return p;
}

void render (Processor& p, int blocks, bool hitFirst)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();
        if (hitFirst && b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 127), 0);
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}

/** One block, 3 to 8 seconds after the hit: the tails are in their longest, quietest stretch. */
void tailAfterHit (benchmark::State& state)
{
    auto p = makeEngine();
    const int secondsOfBlocks = (int) (rate / blockSize);
    int sinceHit = 0;
    for (auto _ : state)
    {
        if (sinceHit == 0 || sinceHit > 8 * secondsOfBlocks)
        {
            state.PauseTiming();
            p->reset();
            render (*p, 3 * secondsOfBlocks, true);
            sinceHit = 3 * secondsOfBlocks;
            state.ResumeTiming();
        }
        render (*p, 1, false);
        ++sinceHit;
    }
    state.counters["x_realtime"] = benchmark::Counter ((double) blockSize / rate, benchmark::Counter::kIsIterationInvariantRate);
}

/** One block, long after one hit through the default sends: every tail has ended. */
void afterTails (benchmark::State& state)
{
    auto p = makeEngine (true);
    render (*p, 20 * (int) (rate / blockSize), true);
    for (auto _ : state)
        render (*p, 1, false);
    state.counters["x_realtime"] = benchmark::Counter ((double) blockSize / rate, benchmark::Counter::kIsIterationInvariantRate);
}

/** One block of an engine that has never sounded. */
void neverSounded (benchmark::State& state)
{
    auto p = makeEngine();
    for (auto _ : state)
        render (*p, 1, false);
    state.counters["x_realtime"] = benchmark::Counter ((double) blockSize / rate, benchmark::Counter::kIsIterationInvariantRate);
}
}

BENCHMARK (tailAfterHit);
BENCHMARK (afterTails);
BENCHMARK (neverSounded);

int main (int argc, char** argv)
{
    return runBenchmarks (argc, argv, { { "tailAfterHit", "neverSounded" }, { "afterTails", "neverSounded" } });
}
