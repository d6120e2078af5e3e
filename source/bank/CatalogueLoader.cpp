/*
 * Builds the list of recorded sounds from JSON catalogues and sample archives. Archive entries are
 * first gathered into one map keyed by name; each catalogue item then moves the entries it names
 * out of that map, so the map shrinks as sounds are made and an earlier catalogue wins a file that
 * a later one also names. Timbres are a separate pass that matches sounds by name and needs no
 * archive.
 */
#include "CatalogueLoader.h"


#include <limits>
#include <unordered_map>

namespace kelvo
{
namespace
{
    juce::var parseJson (const Resources& resources, const char* fileName)
    {
        const auto* resource = findResource (resources, fileName);
        // A missing, empty or too large resource gives a void var. Callers find neither an array
        // nor an object in it and add nothing, so an absent catalogue is not an error. The upper
        // limit keeps the cast to int below exact.
        if (resource == nullptr || resource->size == 0 || resource->size > (size_t) std::numeric_limits<int>::max())
            return {};
        return juce::JSON::parse (juce::String::fromUTF8 (static_cast<const char*> (resource->data), (int) resource->size));
    }

    enum class Catalogue
    {
        acoustic,
        expansion,
        design
    };

    Sound makeSound (const juce::var& entry, Catalogue catalogue, EntryMap& entries, SampleStore::Recording& recording)
    {
        Sound sound;
        sound.name = entry["name"].toString();
        // An out-of-range family is clamped to the nearest valid index.
        sound.family = juce::jlimit (0, Bank::families().size() - 1, (int) entry["family"]);
        sound.articulation = entry["articulation"].toString();

        if (catalogue == Catalogue::acoustic)
        {
            sound.category = "Acoustic";
            sound.collection = "Acoustic / World & orchestra";
        }
        else
        {
            sound.category = entry["category"].toString();
            sound.collection = entry["collection"].toString();
            sound.layers = (bool) entry["layers"];
        }

        if (const auto* files = entry["files"].getArray())
        {
            for (const auto& file : *files)
            {
                const auto found = entries.find (file.toString());
                // The name is absent from the archives or already taken, perhaps by this same
                // sound listing it twice; the sound keeps its other variants.
                if (found == entries.end())
                    continue;
                recording.variants.push_back (std::move (found->second));
                entries.erase (found); // each archive entry belongs to the first sound naming it
            }
        }
        recording.layers = sound.layers;
        return sound;
    }

    void appendCatalogue (RecordedCatalogue& list, const juce::var& catalogue, Catalogue kind, EntryMap& entries)
    {
        if (const auto* items = catalogue.getArray())
        {
            for (const auto& item : *items)
            {
                SampleStore::Recording recording;
                auto sound = makeSound (item, kind, entries, recording);
                // Skipping before either push keeps the two lists in step: sounds[i] and
                // recordings[i] describe the same sound.
                if (recording.variants.empty())
                    continue;
                list.sounds.push_back (std::move (sound));
                list.recordings.push_back (std::move (recording));
            }
        }
    }
} // namespace

EntryMap listArchives (const Resources& resources)
{
    EntryMap entries;
    for (const auto* archive : archivesIn (resources))
        for (auto& entry : listArchive (archive->data, archive->size))
            entries.insert_or_assign (entry.name, std::move (entry));
    return entries;
}

RecordedCatalogue listRecordedSounds (const Resources& resources, EntryMap& entries)
{
    RecordedCatalogue list;
    appendCatalogue (list, parseJson (resources, "acoustic.json"), Catalogue::acoustic, entries);
    appendCatalogue (list, parseJson (resources, "expansion.json"), Catalogue::expansion, entries);
    appendCatalogue (list, parseJson (resources, "design.json"), Catalogue::design, entries);
    return list;
}

void applyTimbres (std::vector<Sound>& sounds, const Resources& resources)
{
    std::unordered_map<juce::String, juce::String> timbres;
    const auto table = parseJson (resources, "timbres.json");
    if (auto* object = table.getDynamicObject())
        for (const auto& property : object->getProperties())
            timbres.emplace (property.name.toString(), property.value.toString());

    for (auto& sound : sounds)
    {
        // A sound without a row has any earlier timbre cleared, and sounds sharing a name get the
        // same one.
        const auto found = timbres.find (sound.name);
        sound.timbre = found != timbres.end() ? found->second : juce::String();
    }
}

} // namespace kelvo
