#include "bank/Bank.h"
#include "core/StepScheduler.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

using namespace kelvo;

namespace
{
constexpr int passLength = 8; // steps in the pattern, and in a host loop

enum class Clock { internal, host, hostLoop, toldHostLoop };

struct Setting
{
    int swing;
    std::array<int, 2> repeat; // per track
    int shiftScale;            // percent of the shift table below
};

/** Two tracks with every step on: track 0 shifted by a table that starts early, track 1 on time. */
Sequence patternFor (const Setting& setting)
{
    static constexpr std::array<int, passLength> shifts { -45, 0, 45, -20, 10, 0, -45, 33 };
    Sequence s;
    s.tracks = 2;
    s.setLength (passLength);
    s.swing = setting.swing;
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < passLength; ++k)
        {
            auto& step = s.writeStep (t, k);
            step.on = true;
            step.repeat = (std::uint8_t) setting.repeat[(size_t) t];
            step.ms = (std::int8_t) (t == 0 ? shifts[(size_t) k] * setting.shiftScale / 100 : 0);
        }
    return s;
}

struct Played
{
    std::int64_t sample; // in the rendered output
    int track;
    std::int64_t step;
    int pass;            // the pass of the pattern (or of the host's loop) it belongs to

    bool operator< (const Played& o) const { return std::tie (sample, track, step) < std::tie (o.sample, o.track, o.step); }
    bool operator== (const Played& o) const { return std::tie (sample, track, step) == std::tie (o.sample, o.track, o.step); }
};

/** Plays `passes` passes (and a few steps more) the way the processor drives the scheduler:
    blocks of the given sizes in turn, each cut into sub-blocks of at most 256 samples, the
    position of each block from the internal clock (accumulated) or from a host's sample counter
    (with a loop of one pass that jumps back at the block where it ends). */
std::vector<Played> play (const Sequence& s, double rate, double tempo, Clock clock,
                          const std::vector<int>& blocks, int passes)
{
    StepScheduler scheduler;
    scheduler.prepare (rate);
    const auto samplesPerStep = rate * 15.0 / tempo;
    const auto samplesPerQuarter = rate * 60.0 / tempo;
    const auto loopSamples = (std::int64_t) std::llround (passLength * samplesPerStep);
    const auto total = (std::int64_t) ((passes * passLength + 3) * samplesPerStep);

    std::vector<StepEvent> events (24576);
    std::vector<Played> played;
    double internal = 0.0;
    std::int64_t done = 0;

    for (size_t b = 0; done < total; ++b)
    {
        const auto length = (int) std::min<std::int64_t> (blocks[b % blocks.size()], total - done);
        auto position = internal;
        int wraps = 0;
        if (clock == Clock::host)
            position = (double) done / samplesPerQuarter * 4.0;
        if (clock == Clock::hostLoop || clock == Clock::toldHostLoop)
        {
            wraps = (int) (done / loopSamples);
            position = (double) (done % loopSamples) / samplesPerQuarter * 4.0;
        }

        scheduler.beginBlock (true, position, tempo, length, false,
                              clock == Clock::toldHostLoop ? HostLoop { 0.0, (double) passLength } : HostLoop {});
        for (int start = 0; start < length; start += 256)
        {
            const auto n = std::min (256, length - start);
            const auto count = scheduler.collect (s, 0, passLength, start, n, events.data(), (int) events.size());
            for (int i = 0; i < count; ++i)
            {
                const auto& e = events[(size_t) i];
                EXPECT_TRUE (e.offset >= 0 && e.offset < n);
                const auto at = done + start + e.offset;
                auto pass = wraps + (int) ((e.step - (e.step < 0 ? passLength - 1 : 0)) / passLength); // rounded down
                if (clock == Clock::toldHostLoop)
                {
                    // The jump comes where the loop ends, so a hit falls in the pass whose
                    // place for its step is nearest (shifts reach less than half a pass); steps
                    // numbered below 0 finish the pass before.
                    pass = (int) std::floor (((double) at - (double) e.step * samplesPerStep) / (double) loopSamples + 0.5)
                         + (int) ((e.step - (e.step < 0 ? passLength - 1 : 0)) / passLength);
                }
                played.push_back ({ at, e.track, e.step, pass });
            }
        }

        internal += length / samplesPerStep;
        done += length;
    }

    std::sort (played.begin(), played.end());
    return played;
}

/** Block sizes from 1 to 4096 that change from block to block, a third of them tiny. */
std::vector<int> varyingBlocks (int seed)
{
    juce::Random random (seed);
    std::vector<int> sizes;
    for (int i = 0; i < 97; ++i)
        sizes.push_back (i % 3 == 0 ? 1 + random.nextInt (16) : 1 + random.nextInt (4096));
    return sizes;
}
} // namespace

TEST (StepScheduler, EveryHitPlaysOncePerPassAtOneSampleForAnyBlocking)
{
    const std::vector<Setting> settings {
        { 0, { 1, 1 }, 0 },
        { 37, { 3, 2 }, 100 },
        { 100, { 8, 5 }, 100 },
    };

    int checked = 0;
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const double tempo : { 20.0, 120.0, 137.7, 600.0, 999.0 })
        {
            const auto samplesPerStep = rate * 15.0 / tempo;
            constexpr int passes = 2;

            // Loops of a whole number of samples per pass: the host's loop is the pattern's.
            const auto wholeLoop = std::abs (passLength * samplesPerStep - std::round (passLength * samplesPerStep)) < 1e-9;

            std::vector<std::vector<int>> blockings { { 4096 }, { 441 }, varyingBlocks ((int) rate + (int) tempo) };
            if ((passes * passLength + 3) * samplesPerStep < 20000.0)
                blockings.push_back ({ 1 }); // sample by sample where that stays quick

            for (const auto& setting : settings)
            {
                const auto s = patternFor (setting);

                for (const auto clock : { Clock::internal, Clock::host, Clock::hostLoop, Clock::toldHostLoop })
                {
                    if ((clock == Clock::hostLoop || clock == Clock::toldHostLoop) && ! wholeLoop)
                        continue;

                    std::vector<Played> reference;
                    for (const auto& blocks : blockings)
                    {
                        SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (tempo) + " bpm, swing "
                                      + juce::String (setting.swing) + ", ratchet " + juce::String (setting.repeat[0])
                                      + ", shift " + juce::String (setting.shiftScale) + "%, clock " + juce::String ((int) clock)
                                      + ", blocks " + juce::String (blocks.front()) + (blocks.size() > 1 ? " and others" : ""));

                        const auto played = play (s, rate, tempo, clock, blocks, passes);

                        std::map<std::tuple<int, int, int>, int> hits; // (pass, track, pattern step)
                        for (const auto& p : played)
                            ++hits[{ p.pass, p.track, (int) ((p.step % passLength + passLength) % passLength) }];

                        for (int pass = 0; pass < passes; ++pass)
                            for (int t = 0; t < 2; ++t)
                                for (int k = 0; k < passLength; ++k)
                                {
                                    const auto it = hits.find ({ pass, t, k });
                                    EXPECT_EQ (it == hits.end() ? 0 : it->second, setting.repeat[(size_t) t])
                                        << "pass " << pass << ", track " << t << ", step " << k;
                                }

                        // Where blocks begin never moves a hit.
                        if (reference.empty())
                        {
                            reference = played;
                        }
                        else if (clock != Clock::hostLoop)
                        {
                            EXPECT_EQ (played, reference);
                        }
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT (checked, 500);
}

TEST (StepScheduler, ATempoThatMovesEveryBlockPlaysEveryHitOnce)
{
    // A host's tempo ramp: every block brings a new tempo, the position follows the samples.
    constexpr double rate = 44100.0;
    const auto s = patternFor ({ 37, { 3, 2 }, 100 });
    const auto blocks = varyingBlocks (7);

    StepScheduler scheduler;
    scheduler.prepare (rate);
    std::vector<StepEvent> events (24576);
    std::map<std::pair<int, std::int64_t>, int> hits; // (track, absolute step)
    std::int64_t last = -1;
    double position = 0.0;

    for (size_t b = 0; position < 40.0; ++b)
    {
        const auto tempo = 90.0 + 60.0 * position / 40.0;
        const auto length = blocks[b % blocks.size()];
        scheduler.beginBlock (true, position, tempo, length, false);
        ASSERT_TRUE (b == 0 || scheduler.continuesRun());

        for (int start = 0; start < length; start += 256)
        {
            const auto count = scheduler.collect (s, 0, passLength, start, std::min (256, length - start),
                                                  events.data(), (int) events.size());
            for (int i = 0; i < count; ++i)
            {
                ++hits[{ events[(size_t) i].track, events[(size_t) i].step }];
                last = std::max (last, events[(size_t) i].step);
            }
        }
        position += length / (rate * 15.0 / tempo);
    }

    for (std::int64_t k = 0; k < last - 1; ++k)
        for (int t = 0; t < 2; ++t)
            EXPECT_EQ ((hits[{ t, k }]), t == 0 ? 3 : 2) << "track " << t << ", step " << k;
}

TEST (StepScheduler, FactoryProgram29PlaysEveryHitAtHostBlockEdges)
{
    // A host counting samples at 44.1 kHz and 120 bpm with 64- and 32-sample blocks, where a
    // hit of step 2063 used to be dropped and hits of steps 1039 and 1103 doubled.
    juce::SharedResourcePointer<Bank> bank;
    const auto s = makeProgram (29, *bank);
    const auto length = s.length();
    constexpr double rate = 44100.0, samplesPerStep = rate * 15.0 / 120.0;
    std::vector<StepEvent> events (24576);

    struct Case { int block; std::int64_t step; };
    for (const auto& c : { Case { 64, 2063 }, Case { 32, 1039 }, Case { 32, 1103 } })
    {
        SCOPED_TRACE ("step " + juce::String (c.step) + ", blocks " + juce::String (c.block));
        StepScheduler scheduler;
        scheduler.prepare (rate);
        std::map<std::pair<int, std::int64_t>, int> hits;

        // From a block edge a few steps before to a few steps after.
        const auto from = (std::int64_t) ((double) (c.step - 4) * samplesPerStep) / c.block * c.block;
        const auto to = (std::int64_t) ((double) (c.step + 4) * samplesPerStep);
        for (auto done = from; done < to; done += c.block)
        {
            scheduler.beginBlock (true, (double) done / (rate * 60.0 / 120.0) * 4.0, 120.0, c.block, false);
            const auto count = scheduler.collect (s, 0, length, 0, c.block, events.data(), (int) events.size());
            for (int i = 0; i < count; ++i)
                ++hits[{ events[(size_t) i].track, events[(size_t) i].step }];
        }

        int expected = 0;
        for (auto k = c.step - 1; k <= c.step + 1; ++k)
            for (int t = 0; t < s.tracks; ++t)
            {
                const auto w = (int) (k % length);
                const auto& step = s.step (t, s.cycle[(size_t) t] > 0 ? w % s.cycle[(size_t) t] : w);
                const auto plays = s.regions[(size_t) t] == nullptr && step.on && chanceRoll (t, k) < (int) step.chance;
                expected += plays ? step.repeat : 0;
                EXPECT_EQ ((hits[{ t, k }]), plays ? (int) step.repeat : 0) << "track " << t << ", step " << k;
            }
        EXPECT_GT (expected, 0);
    }
}

TEST (StepScheduler, AHostPositionThatMovesJustBeforeAJumpBackPullsNoStepOverIt)
{
    // A host loops 8 steps at 48 kHz in blocks of 1000 samples that end at the loop end; in the
    // last block before the jump its position moves by less than the tolerance of a millisecond.
    // The step at the loop end belongs to the next pass, which plays it once after the jump.
    constexpr double rate = 48000.0, samplesPerStep = 6000.0;
    const auto s = patternFor ({ 0, { 1, 1 }, 0 });
    std::vector<StepEvent> events (256);

    for (const double moved : { 47.0, 30.0, 6.0, -30.0, -47.0 })
    {
        for (const bool told : { false, true })
        {
            SCOPED_TRACE (juce::String (moved) + " samples" + (told ? ", loop told" : ""));
            StepScheduler scheduler;
            scheduler.prepare (rate);
            std::map<std::pair<int, std::int64_t>, int> hits; // (pass, absolute step)

            for (int b = 0; b < 3 * 48; ++b)
            {
                const auto inLoop = (b % 48) * 1000;
                const auto last = b % 48 == 47;
                const auto position = ((double) inLoop + (last ? moved : 0.0)) / samplesPerStep;
                scheduler.beginBlock (true, position, 120.0, 1000, false,
                                      told ? HostLoop { 0.0, (double) passLength } : HostLoop {});
                const auto count = scheduler.collect (s, 0, passLength, 0, 1000, events.data(), (int) events.size());
                for (int i = 0; i < count; ++i)
                    if (events[(size_t) i].track == 1)
                        ++hits[{ b / 48, events[(size_t) i].step }];
            }

            for (int pass = 0; pass < 3; ++pass)
            {
                for (int k = 0; k < passLength; ++k)
                    EXPECT_EQ ((hits[{ pass, k }]), 1) << "pass " << pass << ", step " << k;
                EXPECT_EQ ((hits[{ pass, passLength }]), 0) << "pass " << pass;
            }
        }
    }
}
