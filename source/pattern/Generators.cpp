/*
 * Rewrites the steps of a Sequence in place, from a rhythm text, an even spread of pulses, another
 * pattern or a small random change. All but euclideanLane work within a WorkingRange, which
 * settles the first step and the number of positions per track; euclideanLane starts at step 0 and
 * sets the cycle itself. inspireFrom and evolveGroove pass over tracks that have a region.
 */
#include "Generators.h"

#include "bank/Bank.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kelvo
{
namespace
{
    /** The steps the generators work on: the selected range, or the whole pattern. */
    struct WorkingRange
    {
        int start = 0;
        int size = 0;

        explicit WorkingRange (const Sequence& s)
        {
            if (s.rangeStart < s.rangeEnd)
            {
                start = s.rangeStart;
                size = s.rangeEnd - s.rangeStart;
            }
            else
            {
                size = s.length();
            }
        }

        /** Positions worked on for one track: a cycling track repeats after its cycle. */
        int positionsFor (const Sequence& s, int track) const
        {
            const auto cycle = s.cycle[(size_t) track];
            // A cycle of 5 in a 16-step pattern gives 5 positions; a cycle of 0 means the track
            // has none, so all 16 count.
            return cycle > 0 ? std::min (cycle, size) : size;
        }
    };

    int familyOf (const Bank& bank, int sound)
    {
        return sound >= 0 && sound < (int) bank.sounds.size() ? bank.sounds[(size_t) sound].family : 0;
    }

    bool isSoundTrack (const Sequence& s, int track) { return s.regions[(size_t) track] == nullptr; }

    bool isFixedDownbeat (int track, int position) { return track <= 1 && position % 4 == 0; }
} // namespace

int grooveLaneForFamily (int family)
{
    static constexpr std::array<int, 13> lanes { 0, 1, 2, 3, 4, 5, 1, 2, 3, 5, 4, 4, 5 };
    // A negative family is treated as 0 and one above 12 as 12, so the index stays inside the
    // table.
    return lanes[(size_t) std::clamp (family, 0, (int) lanes.size() - 1)];
}

void fillTrack (Sequence& sequence, int track, juce::StringRef rhythm)
{
    const juce::String text (rhythm);
    if (text.isEmpty() || track < 0 || track >= sequence.tracks)
        return;

    const WorkingRange range (sequence);
    const auto n = range.positionsFor (sequence, track);

    for (int k = 0; k < n; ++k)
    {
        // The text is counted from the start of the range, not of the pattern: with a range
        // starting at step 6, step 6 gets the first character.
        const auto c = text[k % text.length()];
        auto& step = sequence.writeStep (track, range.start + k);
        step = Step{};
        step.on = c != '.';
        step.vel = (std::uint8_t) (c == 'X' ? 116 : c == 'g' ? 54 : 94);
    }
}

void euclideanLane (Sequence& sequence, int track, int pulses, int steps, int rotation)
{
    if (track < 0 || track >= std::min (sequence.tracks, limits::tracks))
        return;

    steps = std::clamp (steps, 1, sequence.length());
    pulses = std::clamp (pulses, 0, steps);
    sequence.cycle[(size_t) track] = steps;

    // Brings any rotation into 0..steps - 1, since % keeps the sign of a negative number: -3 over
    // 8 steps becomes 5.
    const auto shift = (int) (((long long) rotation % steps + steps) % steps);

    for (int i = 0; i < steps; ++i)
    {
        const auto l = (i - shift + steps) % steps;
        auto& step = sequence.writeStep (track, i);
        step = Step{};
        // With 3 pulses over 8 steps the products modulo 8 are 0, 3, 6, 1, 4, 7, 2, 5, so
        // positions 0, 3 and 6 are hits. No pulses give no hits, and as many pulses as steps make
        // every step a hit.
        step.on = (l * pulses) % steps < pulses;
        step.vel = (std::uint8_t) (l == 0 ? 115 : i % 2 == 1 ? 83 : 98);
    }
}

void inspireFrom (Sequence& target, const Sequence& source, const Bank& bank)
{
    if (source.tracks <= 0)
        return;

    const WorkingRange range (target);
    const auto sourceLength = source.length();
    const auto families = Bank::families().size();
    std::vector<int> used ((size_t) families, 0);
    std::vector<std::vector<int>> donorsByFamily ((size_t) families);

    for (int j = 0; j < source.tracks; ++j)
        donorsByFamily[(size_t) std::clamp (familyOf (bank, source.lanes[(size_t) j]), 0, families - 1)].push_back (j);

    for (int i = 0; i < target.tracks; ++i)
    {
        if (! isSoundTrack (target, i))
            continue;

        const auto family = (size_t) std::clamp (familyOf (bank, target.lanes[(size_t) i]), 0, families - 1);
        const auto& matches = donorsByFamily[family];
        auto donor = i % source.tracks;
        // With source tracks 1 and 4 in a family, three target tracks of that family take 1, 4 and
        // 1 again. A family the source lacks falls back to the source track at the same position,
        // wrapped round.
        if (! matches.empty())
            donor = matches[(size_t) (used[family]++ % (int) matches.size())];

        const auto n = range.positionsFor (target, i);
        for (int k = 0; k < n; ++k)
        {
            const auto copied = source.step (donor, k % sourceLength); // by value: target may be source
            target.writeStep (i, range.start + k) = copied;
        }
    }
}

void evolveGroove (Sequence& sequence, juce::Random& random)
{
    const WorkingRange range (sequence);

    for (int i = 0; i < sequence.tracks; ++i)
    {
        const auto n = range.positionsFor (sequence, i);
        // With fewer than two positions the neighbour would be the step itself.
        if (! isSoundTrack (sequence, i) || n < 2)
            continue;

        // The search starts at a random position and goes round once, stopping at the first hit
        // that is not a fixed downbeat. A track without such a hit stays as it is.
        const auto first = random.nextInt (n);

        for (int j = 0; j < n; ++j)
        {
            const auto f = (first + j) % n;
            const auto h = range.start + f;
            auto& step = sequence.writeStep (i, h);
            if (! step.on || isFixedDownbeat (i, h))
                continue;

            const auto next = random.nextBool();
            const auto neighbour = range.start + (next ? (f + 1) % n : (f + n - 1) % n);
            // Both pages are exclusively owned now, so `step` stays valid while `other` is obtained.
            auto& other = sequence.writeStep (i, neighbour);

            // The neighbour is taken or protected, so only the velocity changes, towards the
            // middle: 90 becomes 99 and 96 becomes 87. Otherwise the swap carries the whole step
            // along, with its timing and pitch.
            if (other.on || isFixedDownbeat (i, neighbour))
                step.vel = (std::uint8_t) std::clamp (step.vel < 96 ? step.vel + 9 : step.vel - 9, 1, 127);
            else
                std::swap (step, other);
            break;
        }
    }
}

} // namespace kelvo
