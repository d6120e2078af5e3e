// Until the embedded resources are part of the build, the resource lookup of the groove
// catalogues finds nothing: the factory programs are then the built-in ones only. Kept in a file
// of its own so that a build (or a test) that defines the lookup elsewhere never links this one.
#if ! __has_include("bank/BankData.h")

 #include "GrooveResources.h"

namespace kelvo::BankData
{
const char* getNamedResource (const char*, int& size)
{
    size = 0;
    return nullptr;
}
} // namespace kelvo::BankData

#endif
