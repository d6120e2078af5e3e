/*
 * Builds one groove on four grids of the same shape, indexed by track and step: velocity, timing,
 * repeats and pitch. The style's parts are written first, then the variation's changes are laid
 * over them, and pitches and timing come last because they depend on which steps sound and how
 * hard. Velocity 0 is a rest throughout, and the other grids count only where a step sounds. All
 * random choices come from the caller's dice, so an added or moved draw changes the choices after
 * it.
 */
#include "GrooveBuilder.h"

#include <algorithm>
#include <cstring>

namespace grooves
{
namespace
{
    // Unknown characters count as rests. The letters r and R sound like x; writeParts gives them
    // their repeats.
    int velocityOf (char c)
    {
        switch (c)
        {
            case 'X': return 118;
            case 'S': return 114;
            case 'x': case 'r': case 'R': return 100;
            case 'o': return 80;
            case 'g': return 46;
            default: return 0;
        }
    }

    bool isHat (Role r)
    {
        return r == Role::closedHat || r == Role::openHat || r == Role::pedalHat || r == Role::ride
            || r == Role::shaker || r == Role::tambourine;
    }
    // The role alone is not enough to move a hit: shapeTiming also asks for a velocity of 90 or
    // more, so ghost notes stay on the grid.
    bool isBackbeat (Role r) { return r == Role::snare || r == Role::clap; }

    /** Parts that answer the beat rather than carry it, free to move against it. */
    bool isAnswer (Role r)
    {
        return r == Role::conga || r == Role::bongo || r == Role::handDrum || r == Role::woodblock
            || r == Role::metal || r == Role::tuned || r == Role::bell || r == Role::cowbell || r == Role::rim;
    }
    // Toms are not in this list; their pitches change only in writeFill. Tuned parts and bells are
    // answering parts as well, so they can be both displaced and given a line.
    bool isMelodic (Role r) { return r == Role::tuned || r == Role::bass || r == Role::bell || r == Role::timpani; }

    class GrooveBuilder
    {
    public:
        GrooveBuilder (const Style& s, const std::vector<Part>& p, const Variation& v, Dice& d)
            : style (s), parts (p), variation (v), dice (d)
        {
            // The longest part sets the cycle, one character per step, and shorter parts repeat
            // inside it.
            for (const auto& part : parts)
                cycle = std::max (cycle, (int) std::strlen (part.hits));
            // Only a cycle of up to 16 steps is doubled, so 16 becomes 32, while a pattern already
            // written out over 32 steps keeps its length.
            length = variation.twoBars && cycle <= 16 ? cycle * 2 : cycle;

            lanes.assign (parts.size(), std::vector<int> ((size_t) length, 0));
            ms.assign (parts.size(), std::vector<int> ((size_t) length, 0));
            // One repeat, pitch 60 and no shift are the neutral values, which build() leaves out
            // of the phrasing.
            repeats.assign (parts.size(), std::vector<int> ((size_t) length, 1));
            pitches.assign (parts.size(), std::vector<int> ((size_t) length, 60));
        }

        // The order of the steps counts. The breakdown follows varySecondBar, or a kick pushed
        // into the silent stretch would sound again, and the fill follows embellish, so its
        // velocities replace the ghost notes under it.
        void build (Entry& entry)
        {
            writeParts();
            // A pattern that was not doubled has its own later bars and is left as written.
            if (variation.twoBars && length > cycle)
                varySecondBar();
            if (variation.embellish)
                embellish();
            if (variation.breakdown)
                breakDown();
            if (variation.fill)
                writeFill();
            shapeMelodies();
            shapeTiming();

            entry.lanes = lanes;
            for (int t = 0; t < (int) parts.size(); ++t)
                for (int j = 0; j < length; ++j)
                {
                    const auto m = std::clamp (ms[(size_t) t][(size_t) j], -45, 45);
                    const auto r = repeats[(size_t) t][(size_t) j];
                    const auto p = pitches[(size_t) t][(size_t) j];
                    // Only sounding steps that differ from the neutral values get a row. This also
                    // drops repeats left behind on hats that the fill has silenced.
                    if (lanes[(size_t) t][(size_t) j] > 0 && (m != 0 || r != 1 || p != 60))
                        entry.phrasing.push_back ({ t, j, m, r, p });
                }
        }

    private:
        // The builder refers to the caller's objects and copies none of them, which is enough
        // because buildGroove uses it within a single statement.
        const Style& style;
        const std::vector<Part>& parts;
        const Variation& variation;
        Dice& dice;
        // The cycle is the pattern's length before doubling, so it is also the first step of an
        // added second bar.
        int cycle = 1, length = 1;
        std::vector<std::vector<int>> lanes, ms, repeats, pitches;

        // Returns the first track with the role, or -1. If two parts share a role, the variations
        // that use this touch only the first.
        int find (Role role) const
        {
            for (size_t t = 0; t < parts.size(); ++t)
                if (parts[t].role == role)
                    return (int) t;
            return -1;
        }

        // Does no range check; callers keep the track and step inside the grid.
        int& vel (int track, int step) { return lanes[(size_t) track][(size_t) step]; }

        void writeParts()
        {
            const auto jitter = style.feel.velocityJitter;
            for (size_t t = 0; t < parts.size(); ++t)
            {
                const auto* hits = parts[t].hits;
                const auto n = (int) std::strlen (hits);
                // Later rounds displace the answering parts by an eighth or a quarter note.
                const auto displace = isAnswer (parts[t].role) ? 2 * variation.layer : 0;
                for (int j = 0; j < length; ++j)
                {
                    // The second remainder keeps the index positive: step 0 displaced by 2 in a
                    // part of 16 gives -2, then 14, so the end of the pattern wraps round to its
                    // start. The part must hold at least one character.
                    const auto c = hits[((j - displace) % n + n) % n];
                    auto v = velocityOf (c);
                    if (v == 0)
                        continue;
                    if (jitter > 0)
                        v += dice.between (-jitter, jitter);
                    if (parts[t].role == Role::crash && length < 24)
                        v = v * 3 / 5; // a loop of one bar: a soft wash, not a crash on every bar
                    // The lower limit of 1 keeps a soft hit from turning into a rest through
                    // jitter.
                    lanes[t][(size_t) j] = std::clamp (v, 1, 127);
                    if (c == 'r' || c == 'R')
                        repeats[t][(size_t) j] = c == 'r' ? 2 : 3;
                }
            }
        }

        /** The second bar answers the first: a pushed kick, an open hat before the turn, a
            ghost note leading into the last backbeat. */
        void varySecondBar()
        {
            const auto second = cycle;
            if (const auto kick = find (Role::kick); kick >= 0)
            {
                static const int pushes[] { 14, 10, 7, 3, 11 };
                for (int attempt = 0; attempt < 5; ++attempt)
                {
                    // Each attempt draws again, so places can recur, and if all those tried are
                    // taken the kick stays as it is. The remainder keeps the push inside the
                    // second bar for short cycles: in a cycle of 12, push 14 lands on its step 2.
                    const auto at = second + pushes[(dice.below (5) + attempt) % 5] % cycle;
                    if (at < length && vel (kick, at) == 0)
                    {
                        vel (kick, at) = 92 + dice.below (12);
                        break;
                    }
                }
            }
            // In a loop of 32 steps this is step 30, an eighth before the top. A louder hit
            // already there is kept.
            if (const auto open = find (Role::openHat); open >= 0 && cycle >= 16)
                vel (open, length - 2) = std::max (vel (open, length - 2), 84);
            // Step 27 of 32, just before the backbeat position at step 28.
            if (const auto snare = find (Role::snare); snare >= 0 && cycle >= 16)
                if (vel (snare, length - 5) == 0)
                    vel (snare, length - 5) = 44;
        }

        /** Ghost notes on the snare (or the clap) between the backbeats, a few rolls on the hats
            and one more answer from the percussion. */
        void embellish()
        {
            const auto snare = find (Role::snare) >= 0 ? find (Role::snare) : find (Role::clap);
            if (snare >= 0)
                for (int j = 1; j < length; j += 2)
                    if (vel (snare, j) == 0 && vel (snare, j - 1) < 90
                        && dice.chance (std::max (style.feel.ghostChance / 2, 12)))
                        vel (snare, j) = 36 + dice.below (16);

            const auto hat = find (Role::closedHat) >= 0 ? find (Role::closedHat) : find (Role::shaker);
            if (hat >= 0 && style.feel.ratchetChance > 0)
                for (int j = 0; j < length; ++j)
                    if (vel (hat, j) > 0 && j % 4 != 0 && dice.chance (std::max (style.feel.ratchetChance / 3, 6)))
                        repeats[(size_t) hat][(size_t) j] = dice.chance (70) ? 2 : (dice.chance (50) ? 3 : 4);

            for (size_t t = 0; t < parts.size(); ++t)
                if (isAnswer (parts[t].role))
                {
                    // With 16 steps this picks one of 1, 3, 5 up to 15. If that step already
                    // sounds, nothing is added, and only the first answering part gets a try.
                    const auto at = 2 * dice.below (length / 2) + 1; // an offbeat sixteenth
                    if (at < length && lanes[t][(size_t) at] == 0)
                        lanes[t][(size_t) at] = 58 + dice.below (20);
                    break;
                }
        }

        void breakDown()
        {
            if (const auto kick = find (Role::kick); kick >= 0)
                for (int j = length / 2; j < length / 2 + cycle / 2 && j < length; ++j)
                    vel (kick, j) = 0;
        }

        /** A fill into the loop's top: a snare crescendo, toms running down when the style and
            the kit have them, hats out of the way, the last snare rolled. */
        void writeFill()
        {
            const auto snare = find (Role::snare) >= 0 ? find (Role::snare) : find (Role::clap);
            std::vector<int> toms;
            // Collected from high to low, so going through the list runs down the drums.
            for (auto role : { Role::highTom, Role::midTom, Role::lowTom, Role::timpani })
                if (find (role) >= 0)
                    toms.push_back (find (role));

            // The fill takes the last four steps, or three in a cycle shorter than 16. In a loop
            // of 32 it covers 28 to 31, and the hats stop at step 30.
            const auto span = std::min (cycle >= 16 ? 4 : 3, length);
            const auto start = length - span;
            for (size_t t = 0; t < parts.size(); ++t)
                if (isHat (parts[t].role))
                    for (int j = start + span / 2; j < length; ++j)
                        lanes[t][(size_t) j] = 0;

            if (style.feel.tomFill && ! toms.empty())
            {
                for (int k = 0; k < span; ++k)
                {
                    // Spreads the toms over the span: three toms over four steps play as 0, 0, 1,
                    // 2. Velocity climbs 88, 96, 104, 112 while pitch falls 64, 62, 60, 58.
                    const auto tom = toms[(size_t) (k * (int) toms.size() / span)];
                    vel (tom, start + k) = 88 + 8 * k;
                    pitches[(size_t) tom][(size_t) (start + k)] = 64 - 2 * k;
                }
                // Two rising snare hits lead into the toms, if the loop has room for them before
                // the fill.
                if (snare >= 0 && start - 2 >= 0)
                {
                    vel (snare, start - 2) = std::max (vel (snare, start - 2), 70);
                    vel (snare, start - 1) = std::max (vel (snare, start - 1), 84);
                }
            }
            else if (snare >= 0)
            {
                for (int k = 0; k < span; ++k)
                    vel (snare, start + k) = 70 + (48 * k) / std::max (1, span - 1);
                repeats[(size_t) snare][(size_t) (length - 1)] = style.feel.ratchetChance > 20 ? 3 : 2;
            }

            // The loop's top lands on a full crash, which also lifts the soft one that writeParts
            // leaves in short loops.
            if (const auto crash = find (Role::crash); crash >= 0)
                vel (crash, 0) = std::max (vel (crash, 0), 110);
        }

        /** Pitched parts walk a minor pentatonic line; basses stay near the root. */
        void shapeMelodies()
        {
            static const int pentatonic[] { 0, 3, 5, 7, 10, 12 };
            for (size_t t = 0; t < parts.size(); ++t)
            {
                if (! isMelodic (parts[t].role))
                    continue;
                const auto bass = parts[t].role == Role::bass || parts[t].role == Role::timpani;
                int hit = 0;
                for (int j = 0; j < length; ++j)
                {
                    // A pitch other than 60 was set by the fill, such as a timpani note at 58, and
                    // is kept.
                    if (lanes[t][(size_t) j] == 0 || pitches[t][(size_t) j] != 60)
                        continue;
                    // The first hit states the root. Later bass notes stay on it 60 percent of the
                    // time and otherwise go 5 semitones down or 7 up with equal odds. Other parts
                    // pick a scale step, dropped an octave in 30 percent of cases, so they range
                    // from 48 to 72.
                    const auto note = hit++ == 0 ? 0 : bass ? (dice.chance (60) ? 0 : dice.chance (50) ? -5 : 7)
                                                             : pentatonic[dice.below (6)] - (dice.chance (30) ? 12 : 0);
                    pitches[t][(size_t) j] = 60 + note;
                }
            }
        }

        /** The style's pocket: late or early backbeats, pushed hats, human drift on percussion. */
        void shapeTiming()
        {
            const auto& feel = style.feel;
            for (size_t t = 0; t < parts.size(); ++t)
            {
                const auto role = parts[t].role;
                for (int j = 0; j < length; ++j)
                {
                    const auto v = lanes[t][(size_t) j];
                    if (v == 0)
                        continue;
                    auto shift = 0;
                    if (isBackbeat (role) && v >= 90)
                        shift += feel.backbeatMs;
                    if (isHat (role))
                        shift += feel.hatMs;
                    // Kicks get no shift at all and backbeats only the style's fixed one, so the
                    // beat holds steady while the rest drifts. With a hat shift of -6 and a jitter
                    // of 4, a hat lands 10 to 2 ms early. The result is limited to 45 ms either
                    // way in build().
                    if (feel.timingJitter > 0 && role != Role::kick && ! isBackbeat (role))
                        shift += dice.between (-feel.timingJitter, feel.timingJitter);
                    ms[t][(size_t) j] = shift;
                }
            }
        }
    };
} // namespace

void buildGroove (const Style& style, const std::vector<Part>& parts, const Variation& variation, Dice& dice,
                  Entry& entry)
{
    GrooveBuilder (style, parts, variation, dice).build (entry);
}

} // namespace grooves
