#include "Bank.h"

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

Bank::Bank() = default;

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
