#include "Surface.h"

namespace kelvo
{
// The block clipboard: the editing block of all 256 tracks, one per surface.
void Surface::copyBlock()
{
    blockClipboard = sequence.pages.read (sequence.bar);
}

void Surface::pasteBlock()
{
    if (! blockClipboard.has_value())
        return;

    remember (0, 0);
    const auto& block = *blockClipboard;
    edit ([&block] (Sequence& s) { s.pages[s.bar] = block; });
    sync();
}

} // namespace kelvo
