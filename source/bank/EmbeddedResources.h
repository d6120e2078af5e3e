#pragma once

#include <JuceHeaders.h>

#include <vector>

namespace kelvo
{
/** A named block of bytes the bank is built from: a catalogue JSON file or a sample archive. The
    bytes are not owned; they must outlive whatever is built from them. */
struct Resource
{
    juce::String fileName; // "acoustic.json", "design03.zip"...
    const void* data = nullptr;
    size_t size = 0;
};

using Resources = std::vector<Resource>;

/** The resources compiled into the binary, in catalogue order (only those the build embedded). */
Resources embeddedResources();

/** The sample archives among the resources (file names ending ".zip"), in order. */
std::vector<const Resource*> archivesIn (const Resources& resources);

/** The bytes of the resource with this file name, or null when there is none. */
const Resource* findResource (const Resources& resources, const juce::String& fileName);

} // namespace kelvo
