/*
 * Loads the built sound archives and their JSON catalogues from disk and serves them to the tests
 * as memory. The first get() runs load(), which unpacks each numbered zip, decodes its FLAC
 * members and keeps them by entry name; later calls return the same constant object. entries()
 * flattens the three catalogues into one list, and loudest() leads from one of those entries,
 * through its file names, to a decoded member.
 */
#include "ContentFixture.h"

namespace kelvo::testing
{
namespace
{
BuiltLibrary load()
{
    BuiltLibrary lib;
    lib.directory = juce::File (KELVO_BINARY_DIR).getChildFile ("resources");
    lib.acoustic = juce::JSON::parse (lib.directory.getChildFile ("acoustic.json"));
    lib.expansion = juce::JSON::parse (lib.directory.getChildFile ("expansion.json"));
    lib.design = juce::JSON::parse (lib.directory.getChildFile ("design.json"));
    lib.timbres = juce::JSON::parse (lib.directory.getChildFile ("timbres.json"));

    juce::FlacAudioFormat flac;
    // Fixes the order in which archives are opened. The counts add up to 15 + 22 + 12 = 49
    // archives when all are present.
    for (auto [stem, count] : { std::pair<const char*, int> { "acoustic", 15 }, { "design", 22 }, { "expansion", 12 } })
        for (int i = 0; i < count; ++i)
        {
            // Index 3 of "acoustic" gives "acoustic03.zip".
            const auto name = juce::String (stem) + juce::String (i).paddedLeft ('0', 2) + ".zip";
            const auto file = lib.directory.getChildFile (name);
            // A missing archive is skipped without an error, so it shows up only as a shorter
            // archives list and absent members.
            if (! file.existsAsFile())
                continue;
            lib.archives.add (name);
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            // The stream reads from bytes without copying, so bytes must outlive zip; declaring it
            // first ensures that. The final true hands the stream to zip for deletion.
            juce::ZipFile zip (new juce::MemoryInputStream (bytes, false), true);
            for (int e = 0; e < zip.getNumEntries(); ++e)
            {
                const auto* entry = zip.getEntry (e);
                BuiltLibrary::Member m;
                m.archive = name;
                // The compression method sits at offset 8 of the member's local header.
                const auto* raw = static_cast<const juce::uint8*> (bytes.getData());
                std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (e));
                if (in == nullptr)
                    continue;
                juce::MemoryBlock data;
                in->readIntoMemoryBlock (data);
                // Find the member's local header by scanning for its name after a signature.
                const auto nameUtf8 = entry->filename.toStdString();
                // A local header has 30 fixed bytes and then the name, so the bound keeps both
                // comparisons inside the archive. Without a match the method stays -1.
                for (size_t p = 0; p + 30 + nameUtf8.size() <= bytes.getSize(); ++p)
                    if (raw[p] == 'P' && raw[p + 1] == 'K' && raw[p + 2] == 3 && raw[p + 3] == 4
                        && std::memcmp (raw + p + 30, nameUtf8.data(), nameUtf8.size()) == 0)
                    {
                        m.compressionMethod = raw[p + 8] | (raw[p + 9] << 8);
                        break;
                    }
                std::unique_ptr<juce::AudioFormatReader> reader (
                    flac.createReaderFor (new juce::MemoryInputStream (data, true), true));
                // Data that is not FLAC still gets a member, with zero channels and no samples.
                if (reader != nullptr)
                {
                    m.channels = int (reader->numChannels);
                    m.bits = int (reader->bitsPerSample);
                    m.sampleRate = reader->sampleRate;
                    juce::AudioBuffer<float> buffer (m.channels, int (reader->lengthInSamples));
                    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
                    m.samples.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
                }
                // Must come before the assignment below, which overwrites an earlier member of the
                // same name.
                if (lib.members.count (entry->filename) > 0)
                    lib.duplicateMembers.add (entry->filename);
                lib.members[entry->filename] = std::move (m);
            }
        }
    return lib;
}
} // namespace

const BuiltLibrary& BuiltLibrary::get()
{
    static const BuiltLibrary library = load();
    return library;
}

std::vector<std::pair<juce::String, juce::var>> BuiltLibrary::entries() const
{
    std::vector<std::pair<juce::String, juce::var>> all;
    // Pointers avoid copying the catalogues; one that did not parse to an array adds nothing.
    for (auto [name, list] : { std::pair<const char*, const juce::var*> { "acoustic", &acoustic }, { "expansion", &expansion },
                               { "design", &design } })
        if (const auto* array = list->getArray())
            for (const auto& e : *array)
                all.push_back ({ name, e });
    return all;
}

const BuiltLibrary::Member* BuiltLibrary::loudest (const juce::var& entry) const
{
    const auto* files = entry["files"].getArray();
    if (files == nullptr || files->isEmpty())
        return nullptr;
    // Layers run from soft to loud, so the last file is the top one.
    const auto name = (bool) entry["layers"] ? files->getLast().toString() : files->getFirst().toString();
    const auto it = members.find (name);
    return it != members.end() ? &it->second : nullptr;
}

} // namespace kelvo::testing
