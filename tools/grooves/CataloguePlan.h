#pragma once

// What the two catalogues hold: the preset banks of the performances with their names and styles,
// and three genre bases for every style.

#include "GrooveBuilder.h"
#include "SoundLibrary.h"

#include <vector>

namespace grooves
{
/** The 255 performances, bank after bank. */
std::vector<Entry> makePerformances (const KitChooser& kits);

/** "One Bar", "Two Bar" and "Fill" for every style, in the style table's order. */
std::vector<Entry> makeGenreBases (const KitChooser& kits);

} // namespace grooves
