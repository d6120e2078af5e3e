#include "Surface.h"

#include <algorithm>

namespace kelvo
{
// Moving and removing whole tracks. A track's mixer strip is a set of host parameters, not part
// of the pattern, so the strips are shifted along with the tracks by writing the parameters.
namespace
{
    /** Moves the element at `from` to `to`, the ones between shifting one place towards `from`. */
    template <typename Array>
    void moveEntry (Array& a, int from, int to)
    {
        if (from < to)
            std::rotate (a.begin() + from, a.begin() + from + 1, a.begin() + to + 1);
        else
            std::rotate (a.begin() + to, a.begin() + from, a.begin() + from + 1);
    }

    void moveTrack (Sequence& s, int from, int to)
    {
        moveEntry (s.regions, from, to);
        moveEntry (s.lanes, from, to);
        moveEntry (s.userSounds, from, to);
        moveEntry (s.cycle, from, to);
        moveEntry (s.outputs, from, to);
        for (int b = 0; b < limits::pages; ++b)
            if (s.pages.slots[(size_t) b] != nullptr)
                moveEntry (s.pages[b], from, to);
    }
}

void Surface::moveOrRemoveTrack (int delta)
{
    const int s = selectedTrack, n = sequence.tracks, c = s + delta;
    if (n <= 1 || c < 0 || c >= n)
        return;

    if (delta != 0)
    {
        remember (juce::jmin (s, c), juce::jmax (s, c) + 1);
        const auto kept = readStrip (s, false);
        const int direction = c > s ? 1 : -1;
        for (int f = s; f != c; f += direction)
            writeStrip (f, readStrip (f + direction, false));
        writeStrip (c, kept);

        edit ([s, c] (Sequence& seq) { moveTrack (seq, s, c); }, true);
        selectedTrack = c;
    }
    else
    {
        remember (s, n);
        for (int t = s; t < n - 1; ++t)
            writeStrip (t, readStrip (t + 1, false));
        writeStrip (n - 1, readStrip (n - 1, true));

        edit ([s] (Sequence& seq)
        {
            const int last = seq.tracks - 1;
            if (s > last)
                return;
            moveTrack (seq, s, last);
            seq.regions[(size_t) last] = nullptr;
            seq.lanes[(size_t) last] = 0;
            seq.userSounds[(size_t) last] = nullptr;
            seq.cycle[(size_t) last] = 0;
            seq.outputs[(size_t) last] = 0;
            for (int b = 0; b < limits::pages; ++b)
                if (seq.pages.slots[(size_t) b] != nullptr)
                    seq.pages[b][(size_t) last].fill (Step {});
            seq.tracks = last;
        }, true);
        selectedTrack = juce::jmin (s, n - 2);
    }

    sync();
    grid.showTrack (selectedTrack);
}

} // namespace kelvo
