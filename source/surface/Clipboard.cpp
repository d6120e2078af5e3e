/*
 * Carries a track between surfaces as a CopiedRow, either whole or as steps alone. captureRow()
 * fills the row, and clipboardCommand() decides from its lane how a paste works: a lane of zero or
 * more inserts a new track through insertRow(), a negative one overwrites the steps of the
 * selected track. Commands that do not apply return false before they touch the sequence.
 */
#include "Surface.h"

#include <algorithm>

namespace kelvo
{
// The track clipboard: one copied track shared by every surface in the process.
namespace
{
    bool blockIsBlank (const Surface::CopiedRow& row, int block)
    {
        const auto* first = row.steps.data() + block * limits::stepsPerPage;
        return std::all_of (first, first + limits::stepsPerPage, [] (const Step& s) { return s.isBlank(); });
    }

    void copyBlockOfRow (const Surface::CopiedRow& row, int block, std::array<Step, limits::stepsPerPage>& into)
    {
        std::copy_n (row.steps.data() + block * limits::stepsPerPage, limits::stepsPerPage, into.begin());
    }
}

// Returns a reference to a function-local static, so the commands assign to the shared clipboard
// directly and it is created at first use.
std::optional<Surface::CopiedRow>& Surface::rowClipboard()
{
    static std::optional<CopiedRow> clipboard;
    return clipboard;
}

// Without settings the lane keeps its default, which marks the row as steps only for the paste.
// The cycle is then written out: with a cycle of 12 in a pattern of 32 steps, step 12 takes step 0
// and step 13 takes step 1. Sources lie below the cycle length and so are never overwritten.
Surface::CopiedRow Surface::captureRow (bool withSettings) const
{
    CopiedRow row;
    const int t = selectedTrack;
    if (t < 0 || t >= limits::tracks)
        return row;

    if (withSettings)
    {
        row.region = sequence.regions[(size_t) t];
        row.lane = sequence.lanes[(size_t) t];
        row.userSound = sequence.userSounds[(size_t) t];
        row.cycle = sequence.cycle[(size_t) t];
        row.output = sequence.outputs[(size_t) t];
        row.strip = readStrip (t, false);
    }

    for (int b = 0; b < limits::pages; ++b)
        std::copy_n (sequence.pages.read (b)[(size_t) t].begin(), limits::stepsPerPage,
                     row.steps.begin() + b * limits::stepsPerPage);

    // A copy of the steps alone carries the pattern as it sounds, since the cycle is not copied.
    if (const int n = sequence.cycle[(size_t) t]; ! withSettings && n > 0)
        for (int i = n; i < sequence.length(); ++i)
            row.steps[(size_t) i] = row.steps[(size_t) (i % n)];
    return row;
}

bool Surface::insertRow (int index, const CopiedRow& row)
{
    // An index equal to the track count is allowed and appends. The lane is checked against this
    // processor's bank because the row may have been copied in another surface.
    const int tracks = sequence.tracks;
    if (tracks >= limits::tracks || index < 0 || index > tracks
        || row.lane < 0 || row.lane >= (int) processor.bank->sounds.size())
        return false;

    remember (index, tracks + 1);
    // Goes from the last track down so that each strip is read before it is overwritten. With 5
    // tracks and index 2, strip 4 goes to 5, 3 to 4 and 2 to 3, which frees 2 for the new row.
    for (int t = tracks - 1; t >= index; --t)
        writeStrip (t + 1, readStrip (t, false));
    writeStrip (index, row.strip);

    edit ([index, &row] (Sequence& s)
    {
        const auto shift = [&s, index] (auto& entries, auto value)
        {
            // Moves backward for the same reason as the strips. s.tracks must still be the old
            // count here and in the page loop, so it is raised last.
            std::move_backward (entries.begin() + index, entries.begin() + s.tracks, entries.begin() + s.tracks + 1);
            entries[(size_t) index] = std::move (value);
        };
        shift (s.regions, row.region);
        shift (s.lanes, row.lane);
        shift (s.userSounds, row.userSound);
        shift (s.cycle, row.cycle);
        shift (s.outputs, row.output);

        for (int b = 0; b < limits::pages; ++b)
        {
            // A page that does not exist has nothing to shift, and a blank block gives no reason
            // to create it.
            if (s.pages.slots[(size_t) b] == nullptr && blockIsBlank (row, b))
                continue;
            auto& page = s.pages[b];
            std::move_backward (page.begin() + index, page.begin() + s.tracks, page.begin() + s.tracks + 1);
            copyBlockOfRow (row, b, page[(size_t) index]);
        }
        ++s.tracks;
    }, true);

    selectedTrack = index;
    sync();
    grid.showTrack (index);
    processor.preview (index, 60, 106);
    return true;
}

bool Surface::clipboardCommand (Command command)
{
    const int tracks = sequence.tracks;
    auto& clipboard = rowClipboard();

    switch (command)
    {
        case Command::copyTrack:
            if (tracks <= 0)
                return false;
            clipboard = captureRow (true);
            return true;

        case Command::copySteps:
            if (tracks <= 0 || isAudioTrack (selectedTrack))
                return false;
            clipboard = captureRow (false);
            return true;

        case Command::cutTrack:
            // The last remaining track cannot be cut.
            if (tracks <= 1)
                return false;
            // The capture must come first, since the removal changes what selectedTrack refers to.
            clipboard = captureRow (true);
            moveOrRemoveTrack (0);
            return true;

        case Command::pasteTrack:
        {
            if (! clipboard.has_value())
                return false;
            if (clipboard->lane >= 0)
                return insertRow (juce::jmin (selectedTrack + 1, tracks), *clipboard);

            // Steps alone need a track to go into, and an audio track does not take them.
            if (tracks <= 0 || isAudioTrack (selectedTrack))
                return false;
            remember (0, 0);
            const int track = selectedTrack;
            const auto& row = *clipboard;
            edit ([track, &row] (Sequence& s)
            {
                for (int b = 0; b < limits::pages; ++b)
                    if (s.pages.slots[(size_t) b] != nullptr || ! blockIsBlank (row, b))
                        copyBlockOfRow (row, b, s.pages[b][(size_t) track]);
            });
            sync();
            return true;
        }

        default:
            return false;
    }
}

} // namespace kelvo
