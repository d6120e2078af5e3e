#include "EmbeddedResources.h"

#include "Bank.h"
#include "BankData.h"
#include "SampleStore.h"

namespace kelvo
{
Resources embeddedResources()
{
    Resources resources;
    for (int i = 0; i < BankData::namedResourceListSize; ++i)
    {
        int size = 0;
        if (const auto* data = BankData::getNamedResource (BankData::namedResourceList[i], size))
            resources.push_back ({ BankData::originalFilenames[i], data, (size_t) size });
    }
    return resources;
}

// Here rather than in Bank.cpp, so that code using the bank's parts without its embedded content
// (build-time tools) does not need the resources library. The embedded archives are part of the
// binary, so their pages can go once decoded (the resident memory of a bank with every sound
// made would otherwise hold them as well as the samples).
Bank::Bank() : Bank (embeddedResources())
{
    store->releaseBytesOnceDecoded();
}

std::vector<const Resource*> archivesIn (const Resources& resources)
{
    std::vector<const Resource*> archives;
    for (const auto& resource : resources)
        if (resource.fileName.endsWith (".zip"))
            archives.push_back (&resource);
    return archives;
}

const Resource* findResource (const Resources& resources, const juce::String& fileName)
{
    for (const auto& resource : resources)
        if (resource.fileName == fileName)
            return &resource;
    return nullptr;
}

} // namespace kelvo
