/*
 * Builds the list of sounds, synthesised ones first and recorded ones after, and hands out their
 * samples on demand. The constructor lists the archives, gives the recordings to the SampleStore
 * and attaches the store's variants to each sound by position, so a sound's index must mean the
 * same in both. prepare() and prepareAll() then have the store make the samples, while find()
 * turns a name into that index.
 */
#include "Bank.h"

#include "CatalogueLoader.h"
#include "DrumSynth.h"
#include "ParallelFor.h"
#include "SampleStore.h"

#include <algorithm>
#include <numeric>

#if defined (__GLIBC__)
 #include <malloc.h>
#endif

namespace kelvo
{
const std::array<const char*, 12> Bank::roles { "Kick", "Snare", "Closed Hat", "Rim", "Low Tom", "Metal Hit",
                                                "Clap", "Open Hat", "Shaker", "Clave", "Bell", "Zap" };

// Sound::family is a position in this list, so the order matters: 4 is "Tom / Timpani".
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
    auto entries = listArchives (resources);
    auto recorded = listRecordedSounds (resources, entries);
    store = std::make_unique<SampleStore> (std::move (recorded.recordings));

    sounds.reserve ((size_t) DrumSynth::soundCount + recorded.sounds.size());
    // Splits the running number into style, group and role. With 12 roles, sound 130 gives 130 /
    // 96 = 1, 34 / 12 = 2 and 130 % 12 = 10.
    for (int i = 0; i < DrumSynth::soundCount; ++i)
        sounds.push_back (DrumSynth::describe (i / 96, (i % 96) / DrumSynth::roles, i % DrumSynth::roles));
    std::move (recorded.sounds.begin(), recorded.sounds.end(), std::back_inserter (sounds));

    for (size_t i = 0; i < sounds.size(); ++i)
        sounds[i].samples = store->variants ((int) i);

    applyTimbres (sounds, resources);
    for (size_t i = 0; i < sounds.size(); ++i)
        index.emplace (sounds[i].name, (int) i); // the first sound of a name keeps it
}

// Defaulted here, where SampleStore is a complete type; the header just declares it, and
// unique_ptr needs the full type to delete it.
Bank::Bank (Bank&&) noexcept = default;
Bank& Bank::operator= (Bank&&) noexcept = default;
Bank::~Bank() = default;

void Bank::prepare (int i) const
{
    if (store != nullptr)
        store->prepare (i);
}

void Bank::prepareAll() const
{
    if (store == nullptr)
        return;

    // Longest first, so that the threads finish together: the recordings (about five times the
    // synthesised samples) before the synthesis, whose three styles come from one task.
    std::vector<int> order;
    for (int i = DrumSynth::soundCount; i < store->soundCount(); ++i)
        order.push_back (i);
    // The first 96 are enough: the task for sound 5 also covers 101 and 197, the same sound in the
    // other styles.
    for (int i = 0; i < 96; ++i)
        order.push_back (i);
    parallelFor (order.size(), [this, &order] (size_t k) { store->prepare (order[k]); });
    DrumSynth::releaseSharedTables(); // every synthesised sound is made

#if defined (__GLIBC__)
    // Each worker decoded in a heap arena of its own; what those arenas freed would otherwise stay
    // with the process.
    malloc_trim (0);
#endif
}

// Sounds past the store's count have samples that it does not make, so they count as ready.
bool Bank::isPrepared (int i) const noexcept
{
    return store == nullptr || i >= store->soundCount() || store->isPrepared (i);
}

int Bank::find (const juce::String& name) const
{
    // This one name is replaced before the lookup, so it gives the other sound's index; other
    // names are looked up as they are.
    const auto it = index.find (name == "TR-606 Mod Bass 01" ? juce::String ("TR-606 Mod Siren Sweep") : name);
    return it != index.end() ? it->second : -1;
}

juce::String Sound::identification() const
{
    const auto designed = collection.startsWith ("Original /") || collection.startsWith ("Classic /")
                       || collection.startsWith ("Style /") || collection.startsWith ("FX /");
    // StringArray gives an empty string for an index out of range, so a bad family leaves a blank
    // there.
    auto text = juce::String (designed ? "Sound design" : "Recording") + " / " + Bank::families()[family];
    if (articulation.isNotEmpty())
        text << " / " << articulation;
    if (timbre.isNotEmpty())
        text << " / " << timbre;
    return text;
}

} // namespace kelvo
