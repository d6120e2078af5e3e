#include "ProgramInfo.h"

namespace kelvo
{
ProgramInfo programInfo (int)
{
    return { "Kelvo Originals", "", 124.0 };
}

} // namespace kelvo
