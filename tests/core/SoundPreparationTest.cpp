// The bank makes sounds on first use; these check that everything the audio thread can reach is
// made before it can reach it, and that first uses from several threads at once are safe.

#include "core/Processor.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kelvo;

namespace
{
    void expectTracksPrepared (Processor& p, const char* when)
    {
        const auto s = p.snapshot();
        for (int t = 0; t < s.tracks; ++t)
            EXPECT_TRUE (p.bank->isPrepared (s.lanes[(size_t) t])) << when << ", track " << t;
    }

    /** The last sounds of the bank, which no other test plays: still unmade when a test starts. */
    std::vector<int> untouchedSounds (const Bank& bank, int count)
    {
        std::vector<int> list;
        for (int i = (int) bank.sounds.size() - 1; i >= 288 && (int) list.size() < count; --i)
            if (! bank.isPrepared (i))
                list.push_back (i);
        return list;
    }
} // namespace

TEST (SoundPreparation, TracksPadsProgramsAndPreviewsOnlyReachMadeSounds)
{
    Processor p;
    expectTracksPrepared (p, "a new processor");
    for (const auto sound : PadRecording::defaultPadSounds)
        EXPECT_TRUE (p.bank->isPrepared (sound)) << sound;

    for (const auto program : { 1, 57, p.getNumPrograms() - 1 })
    {
        p.loadProgram (program);
        expectTracksPrepared (p, "a program load");
    }

    juce::MemoryBlock state;
    p.getStateInformation (state);
    Processor restored;
    ASSERT_TRUE (restored.restore (state.getData(), (int) state.getSize()));
    expectTracksPrepared (restored, "a restore");

    const auto last = (int) p.bank->sounds.size() - 1;
    p.change ([last] (Sequence& s) { s.lanes[0] = last; }, false);
    EXPECT_TRUE (p.bank->isPrepared (last));

    if (const auto fresh = untouchedSounds (*p.bank, 1); ! fresh.empty())
    {
        p.previewSound (fresh[0]);
        EXPECT_TRUE (p.bank->isPrepared (fresh[0]));
    }
}

TEST (SoundPreparation, FirstUsesFromSeveralThreadsMakeEachSoundOnce)
{
    juce::SharedResourcePointer<Bank> bank;
    const auto sounds = untouchedSounds (*bank, 24);
    if (sounds.empty())
        GTEST_SKIP() << "the bank has no recorded library";

    // Every thread asks for every sound, in its own order, and reads what it gets at once.
    constexpr int threads = 4;
    std::vector<std::vector<double>> sums (threads, std::vector<double> (sounds.size()));
    std::vector<std::thread> workers;
    for (int w = 0; w < threads; ++w)
    {
        workers.emplace_back ([&, w]
        {
            for (size_t k = 0; k < sounds.size(); ++k)
            {
                const auto i = (k * 7 + (size_t) w * 5) % sounds.size();
                bank->prepare (sounds[i]);
                double sum = 0.0;
                for (const auto& variant : bank->sounds[(size_t) sounds[i]].samples)
                    for (size_t j = 0; j < variant.size(); ++j)
                        sum += std::abs (variant[j]);
                sums[(size_t) w][i] = sum;
            }
        });
    }
    for (auto& worker : workers)
        worker.join();

    for (size_t i = 0; i < sounds.size(); ++i)
    {
        EXPECT_GT (sums[0][i], 0.0) << sounds[i];
        for (int w = 1; w < threads; ++w)
            EXPECT_EQ (sums[(size_t) w][i], sums[0][i]) << sounds[i];
    }
}
