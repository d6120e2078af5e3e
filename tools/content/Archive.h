#pragma once

#include <JuceHeaders.h>

#include <cstdint>
#include <vector>

namespace kelvo::content
{
/** Encodes 16-bit mono samples at 32 kHz as a FLAC file (fixed settings, so the bytes depend on
    the samples only). */
juce::MemoryBlock encodeFlac (const std::vector<std::int16_t>&);

/** Hex SHA-256 digest of a block of bytes. */
juce::String sha256 (const void* data, size_t size);

/** A zip archive of stored (uncompressed) members with a fixed timestamp, written in the order
    the members are added; identical input gives identical bytes. */
class StoredZip
{
public:
    void add (const juce::String& name, const juce::MemoryBlock& data);
    bool write (const juce::File&) const;

private:
    struct Member
    {
        juce::String name;
        juce::MemoryBlock data;
    };
    std::vector<Member> members;
};

} // namespace kelvo::content
