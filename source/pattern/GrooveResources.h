#pragma once

// Access to the embedded resources that hold the groove catalogues. The resource table is
// generated with the sound bank's resources; until that header is present, the one function used
// here is declared with the same signature, and the resources library defines it.
#if __has_include("bank/BankData.h")
 #include "bank/BankData.h"
#else
namespace kelvo::BankData
{
const char* getNamedResource (const char* name, int& size);
}
#endif
