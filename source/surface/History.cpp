/*
 * Undo and redo work on full snapshots: `remember` stores the state before a change, and
 * `historyMove` exchanges the newest stored state for the present one, so one kind of entry serves
 * both directions. Each entry holds the whole sequence, the selected track and a range of strips,
 * which may be empty.
 */
#include "Surface.h"

namespace kelvo
{
namespace
{
    constexpr size_t historyLimit = 48;
}

Surface::History Surface::capture (int first, int end) const
{
    History entry;
    entry.sequence = processor.snapshot();
    entry.track = selectedTrack;
    entry.firstStrip = first;
    for (int t = first; t < end; ++t)
        entry.strips.push_back (readStrip (t, false));
    return entry;
}

void Surface::remember (int first, int end)
{
    if (undoStack.size() >= historyLimit)
        undoStack.erase (undoStack.begin());
    undoStack.push_back (capture (first, end));
    redoStack.clear();
    undoButton.setEnabled (true);
    redoButton.setEnabled (false);
}

void Surface::historyMove (bool redo)
{
    auto& source = redo ? redoStack : undoStack;
    auto& other = redo ? undoStack : redoStack;
    if (source.empty())
        return;

    processor.setRecording (false);
    auto entry = std::move (source.back());
    source.pop_back();
    // Captured before anything is written back, and over the same strips, so the opposite move can
    // restore exactly what this one replaces.
    other.push_back (capture (entry.firstStrip, entry.firstStrip + (int) entry.strips.size()));

    for (size_t i = 0; i < entry.strips.size(); ++i)
        writeStrip (entry.firstStrip + (int) i, entry.strips[i]);
    edit ([&entry] (Sequence& s) { s = entry.sequence; }, true);
    selectedTrack = entry.track;

    sync();
    grid.showTrack (selectedTrack);
    grid.showTick (sequence.bar * limits::stepsPerPage + selectedStep);
}

} // namespace kelvo
