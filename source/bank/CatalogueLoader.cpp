#include "CatalogueLoader.h"

#include "Normalisation.h"
#include "ParallelFor.h"

#include <limits>
#include <unordered_map>

namespace kelvo
{
namespace
{
    juce::var parseJson (const Resources& resources, const char* fileName)
    {
        const auto* resource = findResource (resources, fileName);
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

    Sound makeSound (const juce::var& entry, Catalogue catalogue, SampleMap& samples)
    {
        Sound sound;
        sound.name = entry["name"].toString();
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
                const auto found = samples.find (file.toString());
                if (found == samples.end())
                    continue;
                sound.samples.push_back (std::move (found->second));
                samples.erase (found);
            }
        }

        if (sound.layers)
            matchLayerLoudness (sound.samples);
        return sound;
    }

    void appendCatalogue (std::vector<Sound>& sounds, const juce::var& catalogue, Catalogue kind, SampleMap& samples)
    {
        if (const auto* entries = catalogue.getArray())
        {
            for (const auto& entry : *entries)
            {
                auto sound = makeSound (entry, kind, samples);
                if (! sound.samples.empty())
                    sounds.push_back (std::move (sound));
            }
        }
    }
} // namespace

std::vector<DecodedArchive> decodeArchives (const Resources& resources)
{
    const auto archives = archivesIn (resources);

    std::vector<DecodedArchive> decoded (archives.size());
    parallelFor (archives.size(), [&] (size_t i) { decoded[i] = decodeArchive (archives[i]->data, archives[i]->size); });
    return decoded;
}

std::vector<Sound> buildRecordedSounds (const Resources& resources, SampleMap& samples)
{
    std::vector<Sound> sounds;
    appendCatalogue (sounds, parseJson (resources, "acoustic.json"), Catalogue::acoustic, samples);
    appendCatalogue (sounds, parseJson (resources, "expansion.json"), Catalogue::expansion, samples);
    appendCatalogue (sounds, parseJson (resources, "design.json"), Catalogue::design, samples);
    return sounds;
}

std::vector<Sound> loadRecordedSounds (const Resources& resources)
{
    auto samples = mergeArchives (decodeArchives (resources));
    return buildRecordedSounds (resources, samples);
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
        const auto found = timbres.find (sound.name);
        sound.timbre = found != timbres.end() ? found->second : juce::String();
    }
}

} // namespace kelvo
