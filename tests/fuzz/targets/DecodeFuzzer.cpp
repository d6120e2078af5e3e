// libFuzzer target: ClipMedia::decode either refuses an input with one of its messages or gives
// media that keep every clip invariant.

#include "fuzz/DecodeCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto problem = kelvo::fuzzing::checkDecode (data, size);
    if (problem.isNotEmpty())
    {
        std::fprintf (stderr, "decode: %s\n", problem.toRawUTF8());
        std::abort();
    }
    return 0;
}
