#pragma once

#include <JuceHeaders.h>

#include <map>
#include <memory>
#include <vector>

namespace kelvo::testing
{
/** The built sound library, read once per test executable from the build tree's resources folder:
    the three catalogues, the timbre table and every archive member decoded to floats. */
struct BuiltLibrary
{
    struct Member
    {
        juce::String archive;
        int compressionMethod = -1; // from the member's local header; 0 is stored
        int channels = 0, bits = 0;
        double sampleRate = 0;
        std::vector<float> samples;
    };

    juce::File directory;
    juce::var acoustic, expansion, design, timbres;
    std::map<juce::String, Member> members; // by entry name
    juce::StringArray archives;              // the archive files found, in table order
    juce::StringArray duplicateMembers;      // entry names seen in more than one archive

    static const BuiltLibrary& get();

    /** Every catalogue entry (acoustic, then expansion, then design) with the catalogue's name. */
    std::vector<std::pair<juce::String, juce::var>> entries() const;

    /** The loudest variant of an entry (its top layer or its first sample), or null. */
    const Member* loudest (const juce::var& entry) const;
};

} // namespace kelvo::testing
