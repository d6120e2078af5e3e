// The bank's start-up cost: building it from the embedded content (which lists the sounds and
// makes none) and building it with every sound made (all synthesised and decoded, on several
// threads), against the floor of only FLAC-decoding the same archive entries (goal: the bank with
// every sound made at most 1.3 times that), and the synthesiser alone.
// Without embedded archives it measures a stand-in made in memory: 1,300 recordings of 0.3 s to
// 2.5 s (about 70 MB of FLAC) in 49 archives. Times are wall time; CPU is that of all threads.
// The goal holds on one core, where every thread shares it:
//   taskset -c 3 kelvo_bench_bank --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BenchMain.h"
#include "bank/CatalogueLoader.h"
#include "bank/DrumSynth.h"
#include "bank/ParallelFor.h"

#include <cmath>

using namespace kelvo;

namespace
{
    struct Content
    {
        Resources resources;
        std::vector<juce::MemoryBlock> owned; // the stand-in's bytes
        bool embedded = false;
    };

    juce::MemoryBlock encodeFlac (const std::vector<float>& samples)
    {
        juce::MemoryBlock block;
        juce::FlacAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::MemoryOutputStream (block, false), 32000.0, 1, 16, {}, 5)); // level 5, as shipped
        const float* channels[] = { samples.data() };
        writer->writeFromFloatArrays (channels, 1, (int) samples.size());
        writer.reset();
        return block;
    }

    /** A decaying mix of noise and a falling tone, like a drum hit. */
    std::vector<float> standInHit (juce::Random& random)
    {
        const auto length = (int) ((0.3 + 2.2 * random.nextDouble()) * 32000.0);
        const auto decay = 0.05 + 0.5 * random.nextDouble();
        const auto pitch = 40.0 + 2000.0 * random.nextDouble();
        const auto noise = random.nextDouble();
        std::vector<float> samples ((size_t) length);
        double phase = 0.0;
        for (int i = 0; i < length; ++i)
        {
            const auto t = i / 32000.0;
            phase += 2.0 * juce::MathConstants<double>::pi * pitch * (1.0 + std::exp (-t / 0.02)) / 32000.0;
            const auto x = (1.0 - noise) * std::sin (phase) + noise * (2.0 * random.nextDouble() - 1.0);
            samples[(size_t) i] = (float) (0.8 * std::exp (-t / decay) * x);
        }
        return samples;
    }

    Content makeStandIn()
    {
        constexpr int archives = 49, recordings = 1300;
        Content content;
        std::vector<juce::MemoryBlock> flacs ((size_t) recordings);
        parallelFor (flacs.size(), [&] (size_t i)
        {
            juce::Random random ((juce::int64) i * 7919 + 104729);
            for (int warm = 0; warm < 4; ++warm)
                random.nextInt(); // small seeds start with small values
            flacs[i] = encodeFlac (standInHit (random));
        });

        juce::Array<juce::var> catalogue;
        for (int a = 0; a < archives; ++a)
        {
            juce::ZipFile::Builder builder;
            for (int i = a; i < recordings; i += archives)
            {
                const auto name = "d" + juce::String (i).paddedLeft ('0', 4) + ".flac";
                builder.addEntry (new juce::MemoryInputStream (flacs[(size_t) i], false), 0, name, juce::Time (2024, 0, 1, 0, 0));

                auto* entry = new juce::DynamicObject();
                entry->setProperty ("name", "Stand-in " + juce::String (i));
                entry->setProperty ("category", "FX");
                entry->setProperty ("collection", "FX / Stand-in");
                entry->setProperty ("family", i % 15);
                entry->setProperty ("files", juce::Array<juce::var> { name });
                catalogue.add (juce::var (entry));
            }
            juce::MemoryBlock zip;
            juce::MemoryOutputStream out (zip, false);
            builder.writeToStream (out, nullptr);
            out.flush();
            content.owned.push_back (std::move (zip));
        }

        const auto json = juce::JSON::toString (catalogue);
        content.owned.emplace_back (json.toRawUTF8(), json.getNumBytesAsUTF8());

        content.resources.push_back ({ "design.json", content.owned.back().getData(), content.owned.back().getSize() });
        for (int a = 0; a < archives; ++a)
            content.resources.push_back ({ "design" + juce::String (a).paddedLeft ('0', 2) + ".zip",
                                           content.owned[(size_t) a].getData(), content.owned[(size_t) a].getSize() });
        return content;
    }

    const Content& content()
    {
        static const Content c = []
        {
            Content embedded;
            embedded.resources = embeddedResources();
            embedded.embedded = std::any_of (embedded.resources.begin(), embedded.resources.end(),
                                             [] (const Resource& r) { return r.fileName.endsWith (".zip"); });
            return embedded.embedded ? std::move (embedded) : makeStandIn();
        }();
        return c;
    }

    double archiveMegabytes()
    {
        double bytes = 0.0;
        for (const auto& r : content().resources)
            if (r.fileName.endsWith (".zip"))
                bytes += (double) r.size;
        return bytes / (1024.0 * 1024.0);
    }

    void build (benchmark::State& state, bool everySound)
    {
        const auto& c = content();
        double megabytes = 0.0;
        size_t sounds = 0;
        for (auto _ : state)
        {
            auto bank = std::make_unique<const Bank> (c.resources);
            if (everySound)
                bank->prepareAll();
            state.PauseTiming(); // freeing the bank is not part of building it
            sounds = bank->sounds.size();
            size_t bytes = sizeof (Bank) + bank->sounds.capacity() * sizeof (Sound);
            for (const auto& sound : bank->sounds)
                for (const auto& variant : sound.samples)
                    bytes += variant.size() * (variant.floats != nullptr ? sizeof (float) : sizeof (std::int16_t)) + sizeof (variant);
            megabytes = (double) bytes / (1024.0 * 1024.0);
            bank.reset();
            state.ResumeTiming();
        }
        state.counters["sounds"] = (double) sounds;
        state.counters["bankMB"] = megabytes;
        state.counters["archiveMB"] = archiveMegabytes();
        state.counters["embedded"] = c.embedded ? 1.0 : 0.0;
    }

    void bankConstruction (benchmark::State& state) { build (state, false); }
    void bankWithEverySound (benchmark::State& state) { build (state, true); }

    /** The floor: every archive entry decoded by FLAC into a float vector of its own (as the bank
        must hold them all), nothing else, one task per archive on as many threads as the bank uses. */
    void decodeOnly (benchmark::State& state)
    {
        const auto archives = archivesIn (content().resources);

        for (auto _ : state)
        {
            std::vector<std::vector<std::vector<float>>> decoded (archives.size());
            parallelFor (archives.size(), [&] (size_t a)
            {
                juce::MemoryInputStream archive (archives[a]->data, archives[a]->size, false);
                juce::ZipFile zip (archive);
                juce::FlacAudioFormat flac;
                for (int i = 0; i < zip.getNumEntries(); ++i)
                {
                    std::unique_ptr<juce::AudioFormatReader> reader (flac.createReaderFor (zip.createStreamForEntry (i), true));
                    if (reader == nullptr)
                        continue;
                    auto& samples = decoded[a].emplace_back ((size_t) reader->lengthInSamples);
                    float* const channels[] = { samples.data() };
                    reader->read (channels, 1, 0, (int) samples.size());
                }
            });
            benchmark::DoNotOptimize (decoded);
            state.PauseTiming();
            decoded.clear();
            state.ResumeTiming();
        }
    }

    void synthesiseOneThread (benchmark::State& state)
    {
        for (auto _ : state)
            for (int i = 0; i < DrumSynth::colours * DrumSynth::roles; ++i)
                benchmark::DoNotOptimize (DrumSynth::makeSounds (i / DrumSynth::roles, i % DrumSynth::roles));
    }

    void synthesiseParallel (benchmark::State& state)
    {
        for (auto _ : state)
        {
            std::vector<std::array<Sound, DrumSynth::styles>> sounds ((size_t) (DrumSynth::colours * DrumSynth::roles));
            parallelFor (sounds.size(), [&] (size_t i) { sounds[i] = DrumSynth::makeSounds ((int) i / DrumSynth::roles, (int) i % DrumSynth::roles); });
            benchmark::DoNotOptimize (sounds);
        }
    }
} // namespace

BENCHMARK (bankConstruction)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations (3);
BENCHMARK (bankWithEverySound)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations (3);
BENCHMARK (decodeOnly)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations (3);
BENCHMARK (synthesiseOneThread)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations (2);
BENCHMARK (synthesiseParallel)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations (3);

int main (int argc, char** argv)
{
    return runBenchmarks (argc, argv, { { "bankWithEverySound/iterations:3/process_time/real_time", "decodeOnly/iterations:3/process_time/real_time" },
                                        { "bankConstruction/iterations:3/process_time/real_time", "decodeOnly/iterations:3/process_time/real_time" } },
                          { { "bankWithEverySound/iterations:3/process_time/real_time", {}, "decodeOnly/iterations:3/process_time/real_time", 1.3 } });
}
