#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

// The built LV2 bundle following a host's transport, hosted on lilv. A host that reports the
// position with time:beat on every block is the reference: the plug-in reads that the way it
// reads a VST3 host. Ardour and jalv report only changes, and without time:beat; the plug-in must
// play exactly as it does for the reference.

using namespace kelvo::lv2host;

namespace
{
    /** One instance kept for the whole run: the sound bank is built once, not per test. */
    struct KeepTheBank : ::testing::Environment
    {
        void SetUp() override { keeper = std::make_unique<Plugin> (48000.0, 64); }
        void TearDown() override { keeper.reset(); }
        std::unique_ptr<Plugin> keeper;
    };
    const auto* const environment = ::testing::AddGlobalTestEnvironment (new KeepTheBank);

    enum class Style
    {
        everyBlock, // frame, speed, beat and tempo on every block
        ardour,     // on changes: frame, speed, bar, barBeat, beatUnit, beatsPerBar, beatsPerMinute
        jalv,       // on changes: frame, speed, then barBeat, bar, beatUnit, beatsPerBar, beatsPerMinute
        jalvPlain,  // jalv without a JACK timebase: frame and speed only
    };

    /** The host's transport in 4/4: a frame, a tempo, and the quarter notes at an anchor frame.
        Tempos are kept to what a float holds, as time:beatsPerMinute carries them. */
    struct Transport
    {
        double rate;
        std::int64_t frame = 0;
        bool rolling = false;
        double bpm = 100.0;
        std::int64_t anchorFrame = 0;
        double anchorQuarters = 0.0;
        bool changed = true;

        double quarters() const { return anchorQuarters + (double) (frame - anchorFrame) * bpm / (60.0 * rate); }

        void play (bool on) { rolling = on; changed = true; }
        void locate (std::int64_t to) { frame = anchorFrame = to; anchorQuarters = (double) to * bpm / (60.0 * rate); changed = true; }
        /** A tempo change at the current frame, the position carrying on from there. */
        void tempoHere (double newBpm) { anchorQuarters = quarters(); anchorFrame = frame; bpm = (float) newBpm; changed = true; }
        /** A new tempo for the whole session: the frame stays and its position moves. */
        void sessionTempo (double newBpm) { bpm = (float) newBpm; locate (frame); }

        std::optional<Position> report (Style style)
        {
            if (style != Style::everyBlock && ! changed)
                return std::nullopt;
            changed = false;

            Position p;
            p.frame = frame;
            p.speed = rolling ? 1.0f : 0.0f;
            if (style == Style::jalvPlain)
                return p;
            const auto q = quarters();
            p.beatsPerMinute = (float) bpm;
            p.beatUnit = 4;
            p.beatsPerBar = 4.0f;
            p.bar = (std::int64_t) std::floor (q / 4.0);
            p.barBeat = (float) (q - 4.0 * std::floor (q / 4.0));
            if (style == Style::everyBlock)
                p.beat = q;
            return p;
        }

        void advance (int samples) { if (rolling) frame += samples; }
    };

    /** A host of its own style running one plug-in instance. */
    struct Host
    {
        Style style;
        Transport transport;
        Plugin plugin;

        Host (Style s, double rate, double bpm, int maximumBlock)
            : style (s), transport { rate }, plugin (rate, maximumBlock)
        {
            transport.bpm = (float) bpm;
        }

        void run (int length)
        {
            plugin.run (length, transport.report (style));
            transport.advance (length);
        }
    };

    /** Block sizes from 1 to `maximum`, as a host splitting its cycles at loop and locate points
        would give them, most of them large. */
    struct BlockSizes
    {
        std::uint32_t state = 12345;
        int maximum;
        int next()
        {
            state = state * 1664525u + 1013904223u;
            const auto r = (int) (state >> 8);
            return r % 4 == 0 ? 1 + r % maximum : maximum - r % 64;
        }
    };

    /** Steps of a script, applied to both hosts between blocks. */
    struct Step
    {
        double seconds;                          // to render after the change
        std::function<void (Transport&)> change; // what the host does first
    };

    /** Plays `script` on an instance reached by `style` and on the reference; returns both
        outputs (left, then right appended). */
    std::pair<std::vector<float>, std::vector<float>> play (Style style, double rate, double bpm,
                                                             const std::vector<Step>& script)
    {
        constexpr int maximumBlock = 1024;
        Host host (style, rate, bpm, maximumBlock);
        Host reference (Style::everyBlock, rate, bpm, maximumBlock);
        EXPECT_TRUE (host.plugin.loaded() && reference.plugin.loaded());

        BlockSizes sizes { 12345, maximumBlock };
        for (const auto& step : script)
        {
            if (step.change)
            {
                step.change (host.transport);
                step.change (reference.transport);
            }
            for (auto left = (std::int64_t) std::llround (step.seconds * rate); left > 0;)
            {
                const auto n = (int) std::min<std::int64_t> (left, sizes.next());
                host.run (n);
                reference.run (n);
                left -= n;
            }
        }

        auto both = [] (Plugin& p)
        {
            auto out = p.left;
            out.insert (out.end(), p.right.begin(), p.right.end());
            return out;
        };
        return { both (host.plugin), both (reference.plugin) };
    }

    /** The first sample where the two outputs differ by more than rounding, or -1. */
    long long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        if (a.size() != b.size())
            return 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::abs (a[i] - b[i]) > 1.0e-5f)
                return (long long) (i % (a.size() / 2));
        return -1;
    }

    double energy (const std::vector<float>& x)
    {
        double sum = 0.0;
        for (const auto v : x)
            sum += (double) v * v;
        return sum;
    }

    const std::vector<Step> session {
        { 0.1, nullptr },                                            // stopped at the start
        { 1.6, [] (Transport& t) { t.play (true); } },               // plays from frame 0
        { 1.2, [] (Transport& t) { t.locate ((std::int64_t) (t.rate * 7.31)); } }, // relocated mid-step
        { 0.3, [] (Transport& t) { t.play (false); } },              // stopped...
        { 0.2, [] (Transport& t) { t.sessionTempo (t.bpm * 1.37); } }, // ...given a new tempo...
        { 1.1, [] (Transport& t) { t.play (true); } },               // ...and rolling on
        { 1.0, [] (Transport& t) { t.tempoHere (t.bpm * 0.8); } },   // a tempo change while rolling
        { 0.8, [] (Transport& t) { t.locate (0); } },                // a loop back to the start
    };
}

TEST (Lv2Bundle, PlaysAsForAHostReportingEveryBlock)
{
    struct Case { const char* name; Style style; double rate; double bpm; };
    const std::vector<Case> cases {
        { "Ardour at 48 kHz, 100 bpm", Style::ardour, 48000.0, 100.0 },
        { "Ardour at 44.1 kHz, 133 bpm", Style::ardour, 44100.0, 133.0 },
        { "jalv with a timebase at 48 kHz, 87 bpm", Style::jalv, 48000.0, 87.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto [host, reference] = play (c.style, c.rate, c.bpm, session);
        ASSERT_GT (energy (reference), 1.0) << "the reference plays the pattern";
        EXPECT_EQ (firstDifference (host, reference), -1);
    }
}

TEST (Lv2Bundle, WithoutAHostTempoPlaysAtItsOwn)
{
    // jalv without a JACK timebase gives neither tempo nor bar: the plug-in's own tempo (124 bpm)
    // runs from the frame the host gives.
    const std::vector<Step> script {
        { 0.1, nullptr },
        { 1.5, [] (Transport& t) { t.play (true); } },
        { 1.0, [] (Transport& t) { t.locate ((std::int64_t) (t.rate * 5.55)); } },
        { 0.3, [] (Transport& t) { t.play (false); } },
        { 1.0, [] (Transport& t) { t.play (true); } },
    };
    const auto [host, reference] = play (Style::jalvPlain, 48000.0, 124.0, script);
    ASSERT_GT (energy (reference), 1.0);
    EXPECT_EQ (firstDifference (host, reference), -1);
}
