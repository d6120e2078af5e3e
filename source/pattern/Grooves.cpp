/*
 * Holds the built-in rhythm texts and stamps one of them onto the first six tracks of a pattern.
 * fillBars goes through the pages in use, then the lanes, then the slots of a page; the character
 * at each position decides hit and velocity, and a few grooves add timing shifts or repeats of
 * their own. The sequence must already have its final length, because nothing is written past it.
 */
#include "Grooves.h"

#include <algorithm>

namespace kelvo
{
const std::vector<Groove>& grooves()
{
    // The order of this table matters. fillBars picks out grooves by index for their feel, and the
    // built-in programs take rhythm, tempo and genre from the groove with their own number, so an
    // entry inserted in the middle would shift all of these.
    static const std::vector<Groove> table {
        { "Four on the Floor", 124, { "X...X...X...X...", "....X.......X...", "x.Xgx.X.x.Xgx.X.",
                                      "...g...x...g....", "......x.........", "..............g." } },
        { "Broken Beat", 127, { "X..x..g...X..x..", "....X..g....X...", "x.X...x.X.x.x.g.",
                                ".....g.....x....", ".........g......", ".......x........" } },
        { "Boom Bap", 89, { "X......x..X.....", "....X......gX..g", "X.x.g.x.X.x.x.g.",
                            "...g............", "..............g.", "............g..." } },
        { "Disco Lift", 116, { "X...X...X...X...", "....X.......X...", "..X...x...X...x.",
                               "...g.......g....", ".g.x.g.x.g.x.g.x", "..............g." } },
        { "Two Step", 132, { "X.....x...X.....", "....X.......X...", ".g.x.x.g.x.x.x.g",
                             "...x.......g....", ".......g........", "..X.......x...x." } },
        { "Half Time", 142, { "X......x..X.....", "........X.......", "X.x.x.xxX.x.g.x.",
                              "...g.......x....", ".............g..", "........g......." } },
        { "Bossa Pulse", 118, { "X.....x.X.....x.", "....g.......g...", "x.X.x.X.x.X.x.X.",
                                "X.....x.....x.......X.....x.....", "......g........x.........x...g..",
                                "................" } },
        { "Son Clave 3-2", 102, { "X.....x.......x.......x.......x.", "............g.......x...g.......",
                                  "x.X.x.X.x.X.x.X.", "X.....x.....x.......X...x.......",
                                  "...x...g..x........x..g......x..", "..........g...............g....." } },
        { "Motorik", 146, { "X...X...X...X...", "....X.......X...", "X.x.X.x.X.x.X.x.",
                            ".......g........", "..............x.", "................" } },
        { "Afro Bell", 108, { "X.....x.X....x..", "...x.......x....", "x.gX.xx.x.gX.xx.",
                              "..g.......x.....", "x....g..x.....g.", "X..x..x...X.x..." } },
        { "Dub Space", 74, { "........X.......", "........X.......", "..x...X...x...x.",
                             "...g.......x....", ".......g.....x..", "................" } },
        { "Turnaround Fill", 126, { "X...x...X..x....", "....X...g.x.xX.X", "X.x.x.x.X.x.....",
                                    ".........x..g...", "..........x..xX.", "X..............." } },
        { "Copper Breaks", 118, { "X.....x...X.....X..x......X..x..", "....X......gX.......X..g....X...",
                                  "X.x.g.x.X.x.x.g.X.x.x.g.X.x.g...", "...g.....x...........g.....x....",
                                  "......x.......g........x........", ".......g.......................g" } },
    };
    return table;
}

void fillBars (Sequence& sequence, int groove)
{
    const auto& table = grooves();
    // The feel tests further down use the unclamped number. That is consistent, because a number
    // out of range ends up at groove 0 or 12, and neither has a feel rule.
    const auto& chosen = table[(size_t) std::clamp (groove, 0, (int) table.size() - 1)];
    const auto length = sequence.length();

    for (int block = 0; block < sequence.count; ++block)
    {
        const auto blockStart = block * limits::stepsPerPage;
        if (blockStart >= length)
            break;

        auto& page = sequence.pages[block];

        for (int lane = 0; lane < 6; ++lane)
        {
            const auto& text = chosen.lanes[(size_t) lane];

            for (int slot = 0; slot < limits::stepsPerPage && blockStart + slot < length; ++slot)
            {
                const auto position = blockStart + slot;
                // The absolute position is used, not the slot, so a 32-character lane runs on
                // across pages while a 16-character one starts again: position 18 reads its
                // character 2. The empty check also keeps the modulo from dividing by zero.
                const auto c = text.isEmpty() ? '.' : (char) text[position % text.length()];

                auto& step = page[(size_t) lane][(size_t) slot];
                // Starting from a default step clears what an earlier pattern left there, on rests
                // as well.
                step = Step{};
                step.on = c != '.';
                // Plain hits vary between 88 and 99 in a fixed way: slot 2 of lane 2 gives 88 + 20
                // % 12 = 96.
                step.vel = (std::uint8_t) (c == 'X' ? 116 : c == 'g' ? 51 : 88 + (3 * slot + 7 * lane) % 12);

                // This comes before the groove rules so that they can replace it: the ghost at
                // position 14 of groove 2's lane 2 ends with 5, not 6.
                if (c == 'g')
                    step.ms = 6;

                // Per-groove feel: a late swung sixteenth on the hats, a ratchet roll, late backbeats.
                if (lane == 2 && (groove == 2 || groove == 4) && slot % 4 == 2)
                    step.ms = 5;
                // The character at this place is a ghost, so the roll is quiet: three repeats at
                // velocity 51.
                if (lane == 2 && groove == 5 && slot == 12)
                {
                    step.repeat = 3;
                    step.pitch = 57;
                }
                // Only the accents move by 11; the ghosts of this lane keep their 6.
                if (lane == 1 && groove == 2 && c == 'X')
                    step.ms = 11;
                if (lane == 1 && groove == 10 && c == 'X')
                    step.ms = 7;
                if (lane == 1 && groove == 11 && slot == 15)
                    step.repeat = 3;
            }
        }
    }
}

} // namespace kelvo
