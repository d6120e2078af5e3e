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

} // namespace kelvo
