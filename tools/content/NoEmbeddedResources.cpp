// The generator runs before the resources it writes exist, yet it links the bank's synthesiser
// (to describe the synthesised sounds in the timbre table) and with it the bank's resource
// lookup. It therefore links this empty resource table instead of the embedded one.

#include <bank/BankData.h>

namespace kelvo::BankData
{
const char* const namedResourceList[namedResourceListSize] {};
const char* const originalFilenames[namedResourceListSize] {};

const char* getNamedResource (const char*, int& dataSizeInBytes)
{
    dataSizeInBytes = 0;
    return nullptr;
}

const char* getNamedResourceOriginalFilename (const char*)
{
    return nullptr;
}

} // namespace kelvo::BankData
