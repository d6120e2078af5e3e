#include "Bank.h"

#include "CatalogueLoader.h"
#include "DrumSynth.h"
#include "ParallelFor.h"

#include <algorithm>
#include <numeric>

namespace kelvo
{
const std::array<const char*, 12> Bank::roles { "Kick", "Snare", "Closed Hat", "Rim", "Low Tom", "Metal Hit",
                                                "Clap", "Open Hat", "Shaker", "Clave", "Bell", "Zap" };

const juce::StringArray& Bank::families()
{
    static const juce::StringArray names { "Kick", "Snare", "Hi-hat", "Rim / Stick", "Tom / Timpani",
                                           "Metal / Cymbal", "Clap", "Shaker / Jingle", "Wood / Clave", "Bell",
                                           "Tuned percussion", "Hand drum", "FX / Texture", "Pitched bass",
                                           "Concert bass drum" };
    return names;
}

Bank::Bank (const Resources& resources)
{
    const auto archives = archivesIn (resources);

    // Synthesis (one task per colour and role, all three styles at once) and archive decoding
    // are independent tasks, run together on several threads; every task writes only its own
    // slots, so the result does not depend on the scheduling. Longest first: the archives by
    // size, then the sounds by length, so that the threads finish together.
    std::vector<size_t> archiveOrder (archives.size());
    std::iota (archiveOrder.begin(), archiveOrder.end(), size_t { 0 });
    std::stable_sort (archiveOrder.begin(), archiveOrder.end(),
                      [&] (size_t x, size_t y) { return archives[x]->size > archives[y]->size; });

    std::vector<int> synthOrder (DrumSynth::colours * DrumSynth::roles); // colour x 12 + role
    std::iota (synthOrder.begin(), synthOrder.end(), 0);
    const auto length = [] (int task) { return DrumSynth::length (task / DrumSynth::roles, task % DrumSynth::roles); };
    std::stable_sort (synthOrder.begin(), synthOrder.end(), [&] (int x, int y) { return length (x) > length (y); });

    std::vector<Sound> original ((size_t) DrumSynth::soundCount);
    std::vector<DecodedArchive> decoded (archives.size());
    parallelFor (archives.size() + synthOrder.size(), [&] (size_t task)
    {
        if (task < archives.size())
        {
            const auto a = archiveOrder[task];
            decoded[a] = decodeArchive (archives[a]->data, archives[a]->size);
            return;
        }
        const auto colour = synthOrder[task - archives.size()] / DrumSynth::roles;
        const auto role = synthOrder[task - archives.size()] % DrumSynth::roles;
        auto styles = DrumSynth::makeSounds (colour, role);
        for (int style = 0; style < DrumSynth::styles; ++style)
            original[(size_t) (96 * style + 12 * colour + role)] = std::move (styles[(size_t) style]);
    });

    auto samples = mergeArchives (std::move (decoded));
    auto recorded = buildRecordedSounds (resources, samples);

    sounds = std::move (original);
    sounds.reserve (sounds.size() + recorded.size());
    std::move (recorded.begin(), recorded.end(), std::back_inserter (sounds));

    applyTimbres (sounds, resources);
    for (size_t i = 0; i < sounds.size(); ++i)
        index.emplace (sounds[i].name, (int) i); // the first sound of a name keeps it
}

int Bank::find (const juce::String& name) const
{
    const auto it = index.find (name == "TR-606 Mod Bass 01" ? juce::String ("TR-606 Mod Siren Sweep") : name);
    return it != index.end() ? it->second : -1;
}

juce::String Sound::identification() const
{
    const auto designed = collection.startsWith ("Original /") || collection.startsWith ("Classic /")
                       || collection.startsWith ("Style /") || collection.startsWith ("FX /");
    auto text = juce::String (designed ? "Sound design" : "Recording") + " / " + Bank::families()[family];
    if (articulation.isNotEmpty())
        text << " / " << articulation;
    if (timbre.isNotEmpty())
        text << " / " << timbre;
    return text;
}

} // namespace kelvo
