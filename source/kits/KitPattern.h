#pragma once

#include "kits/KitImport.h"

namespace kelvo
{
class Processor;

/** Makes an imported kit the processor's pattern: a new pattern with empty steps, one track per
    instrument playing its sound, and each track's strip at its defaults with the instrument's
    volume, pan and tune (decay fully open, so that samples play to their end). The clock and
    MIDI settings stay. Message thread. */
void applyKit (Processor& processor, const ImportedKit& kit);

} // namespace kelvo
