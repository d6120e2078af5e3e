// Offline render speed of the playback engine, as a multiple of real time at 48 kHz in blocks of
// 256 samples on one thread, and the cost of its two inner loops (one voice, one track's strip)
// per output sample. Goals: the default pattern at least 200x real time, the stress pattern
// (64 tracks, every step, ratchet 4: all 512 voices busy) at least 8x, and the stress pattern's
// whole block at most 1.0 ns per voice and output sample. Run it on one core, with repetitions:
//   taskset -c 3 kelvo_bench_playback --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Where the stress pattern's time goes, repeatable on a busy machine (the instructions of 1,000
// of its blocks after the warm-up):
//   valgrind --tool=callgrind --collect-atstart=no kelvo_bench_playback --count-stress
//
// Measured on the shared 15-core machine, one pinned core, medians of 7 runs of 3 repetitions:
//                                        before   after
//   stress, ns per voice-sample          1.27     0.94   (goal 1.0)
//   one voice, ns per sample (floats)    0.75     0.55
//   one strip, default sends             1.74     0.88   (the bench's bus clearing included)
//   stress, instructions per block       2.00 M   1.30 M (callgrind)
// The changes: each strip mixes in whole vectorised passes (ramps written for the sub-block at
// once, a voices-only track spread to the sides without the cross-feed); voices at a step of at
// most 2 read their samples as runs of eight that each lane picks from; runs of four groups are
// checked once ahead; a new voice's slot takes one pass.
// Where the stress block's instructions go after them (before): the voices' groups 52 % (51 %),
// the rest of the voice work (per-call set-up, single samples at the edges, the choice of a slot)
// 19 % (14 %), the effects 12.5 % (8 %), the strips 10 % (22 %), the step scheduler 6 % (4 %).

#include "BenchMain.h"
#include "core/Processor.h"

#include "Callgrind.h"

namespace
{
using namespace kelvo;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** Until the catalogue is built in, give the engine sounds of realistic length to play. */
void makeSureTheBankHasSounds (Bank& bank)
{
    if (! bank.sounds.empty())
        return;

    juce::Random random (3);
    for (int s = 0; s < 168; ++s)
    {
        Sound sound;
        sound.name = "bench " + juce::String (s);
        const auto length = 8000 + (s % 7) * 6000; // 0.25 to 1.4 s at 32 kHz
        std::vector<float> samples ((size_t) length);
        for (int i = 0; i < length; ++i)
            samples[(size_t) i] = (random.nextFloat() * 2.0f - 1.0f) * std::exp (-4.0f * (float) i / (float) length);
        sound.samples.push_back (std::move (samples));
        bank.sounds.push_back (std::move (sound));
    }
}

struct Engine
{
    juce::SharedResourcePointer<Bank> bank;
    std::unique_ptr<Processor> processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;

    /** With `multi`, the multi-output plug-in's processor with all 16 outputs switched on. */
    explicit Engine (bool multi = false)
    {
        makeSureTheBankHasSounds (*bank);
        processor = std::make_unique<Processor> (multi);
        if (multi)
        {
            processor->enableAllBuses();
            buffer.setSize (processor->getTotalNumOutputChannels(), blockSize);
        }
    }

    void start()
    {
        processor->prepareToPlay (rate, blockSize);
        processor->startTransport();
        for (int b = 0; b < 200; ++b) // fill the voices before measuring
            block();
    }

    void block()
    {
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
};

bool anyStepOn (const Sequence& s)
{
    for (int t = 0; t < s.tracks; ++t)
        for (int k = 0; k < s.length(); ++k)
            if (s.step (t, k).on)
                return true;
    return false;
}

/** The pattern a fresh instance plays (factory program 0); while that is still empty, a plain
    two-bar groove on six tracks in its place. */
void defaultPattern (Processor& p)
{
    if (anyStepOn (p.snapshot()))
        return;

    p.change ([] (Sequence& s)
    {
        s.host = false;
        s.setLength (32);
        s.swing = 12;
        for (int k = 0; k < 32; ++k)
        {
            s.writeStep (0, k).on = k % 4 == 0;          // kick
            s.writeStep (1, k).on = k % 8 == 4;          // snare
            s.writeStep (2, k).on = k % 2 == 0;          // closed hat
            s.writeStep (3, k).on = k % 8 == 6;          // open hat
            s.writeStep (4, k).on = k % 16 == 10;        // tom
            auto& perc = s.writeStep (5, k);
            perc.on = k % 16 == 14;
            perc.repeat = 2;
        }
    }, true);
}

void stressPattern (Processor& p)
{
    p.change ([&p] (Sequence& s)
    {
        s.host = false;
        s.tracks = 64;
        s.setLength (16);
        for (int t = 0; t < 64; ++t)
        {
            s.lanes[(size_t) t] = t % (int) p.bank->sounds.size();
            for (int k = 0; k < 16; ++k)
            {
                auto& step = s.writeStep (t, k);
                step.on = true;
                step.repeat = 4;
                step.len = 16;
            }
        }
    }, true);
}

void reportRealtime (benchmark::State& state, int blocks)
{
    state.counters["x_realtime"] = benchmark::Counter ((double) blocks * blockSize / rate, benchmark::Counter::kIsRate);
}

/** Plays one block per iteration; returns how many. */
int runBlocks (benchmark::State& state, Engine& engine)
{
    int blocks = 0;
    for (auto _ : state)
    {
        engine.block();
        ++blocks;
    }
    return blocks;
}

//==================================================================================================
void DefaultPattern (benchmark::State& state)
{
    Engine engine;
    defaultPattern (*engine.processor);
    engine.start();

    const int blocks = runBlocks (state, engine);
    reportRealtime (state, blocks);
    state.counters["voices"] = engine.processor->activeVoiceSlots();
}
BENCHMARK (DefaultPattern)->Unit (benchmark::kMicrosecond);

void StressPattern (benchmark::State& state)
{
    Engine engine;
    stressPattern (*engine.processor);
    engine.start();

    const int blocks = runBlocks (state, engine);
    int busy = 0;
    for (int s = 0; s < Processor::voiceSlots; ++s)
        busy += engine.processor->voiceAt (s).isFree() ? 0 : 1;

    reportRealtime (state, blocks);
    state.counters["voices"] = busy;
    // Everything the block does, spread over the voices: an upper bound of one voice in context.
    state.counters["ns_per_voice_sample"] = benchmark::Counter ((double) blocks * blockSize * busy * 1e-9,
                                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (StressPattern)->Unit (benchmark::kMicrosecond);

/** The default pattern on one output (0), and in the multi-output plug-in with all 16 outputs
    live and its tracks spread over them (1): the routing's cost is the extra writes. */
void RoutedOutputs (benchmark::State& state)
{
    const bool routed = state.range (0) != 0;
    Engine engine (routed);
    defaultPattern (*engine.processor);
    if (routed)
        engine.processor->change ([] (Sequence& s)
        {
            for (int t = 0; t < limits::tracks; ++t)
                s.outputs[(size_t) t] = t % limits::outputs;
        }, true);
    engine.start();

    const int blocks = runBlocks (state, engine);
    reportRealtime (state, blocks);
    state.counters["outputs"] = routed ? limits::outputs : 1;
}
BENCHMARK (RoutedOutputs)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

/** One voice over one output sample: linear interpolation, envelope, gate; reading floats (a
    synthesised sound, argument 0) or 16-bit values with their gain (a recording, argument 1). */
void VoicePerSample (benchmark::State& state)
{
    constexpr int length = 1 << 22;
    const std::vector<float> floats (length, 0.25f);
    const std::vector<std::int16_t> shorts (length, 8192);
    const float gain = 1.0f / 32768.0f;
    const auto sample = state.range (0) == 0 ? Samples::view (floats.data(), length)
                                             : Samples::view (shorts.data(), length, &gain);
    std::array<float, blockSize> out {};
    Voice voice;

    std::int64_t samples = 0;
    for (auto _ : state)
    {
        if (voice.isFree() || voice.position > (double) (sample.size() - 2 * blockSize))
        {
            voice.sample = &sample;
            voice.position = 0.0;
            voice.rate = 0.6667;
            voice.level = 1.0;
            voice.decay = 0.999999;
            voice.gain = 0.5f;
            voice.gate = 1 << 30;
        }
        voice.render (out.data(), blockSize, 0.99);
        benchmark::DoNotOptimize (out.data());
        samples += blockSize;
    }
    state.counters["ns_per_sample"] = benchmark::Counter ((double) samples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (VoicePerSample)->Arg (0)->Arg (1);

/** One active track through its strip into the dry bus and the sends, per output sample: the
    default sends (drive and room), and all six with a pan ramp running. */
void TrackMixPerSample (benchmark::State& state)
{
    const bool everything = state.range (0) != 0;
    std::array<float, blockSize> mono {};
    for (int i = 0; i < blockSize; ++i)
        mono[(size_t) i] = std::sin ((float) i * 0.1f);

    TrackStrip strip;
    MixBuses buses;
    const std::array<float, 6> defaults { 100.0f, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    const std::array<float, 6> all { 100.0f, 100.0f, 40.0f, 30.0f, 20.0f, 10.0f };
    strip.setTargets (everything ? all : defaults, true, 20.0f, 288, true);

    std::int64_t samples = 0;
    float pan = 20.0f;
    for (auto _ : state)
    {
        if (everything && ! strip.isRamping())
        {
            pan = -pan;
            strip.setTargets (all, true, pan, 288, false);
        }
        buses.clear();
        strip.mix (mono.data(), nullptr, nullptr, blockSize, buses);
        benchmark::DoNotOptimize (buses.dry[0].data());
        samples += blockSize;
    }
    state.counters["ns_per_sample"] = benchmark::Counter ((double) samples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (TrackMixPerSample)->Arg (0)->Arg (1);

/** Runs 1,000 blocks of the stress pattern after the warm-up with callgrind collecting during
    those blocks only. */
int countStress()
{
    juce::ScopedJuceInitialiser_GUI juce;
    Engine engine;
    stressPattern (*engine.processor);
    engine.start();
    CALLGRIND_TOGGLE_COLLECT;
    for (int b = 0; b < 1000; ++b)
        engine.block();
    CALLGRIND_TOGGLE_COLLECT;
    return 0;
}

} // namespace

int main (int argc, char** argv)
{
    if (argc > 1 && juce::String (argv[1]) == "--count-stress")
        return countStress();

    // How much heavier a saturated engine is than the default pattern, and what the full set of
    // sends and a running pan ramp cost over the default sends.
    return runBenchmarks (argc, argv, { { "StressPattern", "DefaultPattern" },
                                        { "TrackMixPerSample/1", "TrackMixPerSample/0" },
                                        { "VoicePerSample/1", "VoicePerSample/0" } },
                          { { "StressPattern", "ns_per_voice_sample", {}, 1.0 } });
}
