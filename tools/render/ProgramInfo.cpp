/*
 * Collects a factory program's bank name, genre and tempo by index.
 */
#include "ProgramInfo.h"
#include "pattern/Pattern.h"

namespace kelvo
{
ProgramInfo programInfo (int index)
{
    return { programBanks()[programBank (index)], programGenre (index), (double) programTempo (index) };
}

} // namespace kelvo
