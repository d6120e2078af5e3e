// Writes the two groove catalogues of the factory programs, "performances.json" (255 grooves in
// twenty preset banks) and "genre-bases.json" (three plain grooves for each of 51 genres), from the
// styles of Styles.h and the sound library's catalogues. Kits are chosen by sound family, so every
// sound name exists in the bank that the same catalogues build. The output depends only on the
// inputs: the same catalogues always give the same bytes.

#include "CataloguePlan.h"
#include "CatalogueWriter.h"
#include "SoundLibrary.h"

#include <juce_core/juce_core.h>

#include <iostream>
#include <set>

namespace
{
/** The argument after `option` ("--output DIR") or the value of "--output=DIR"; empty if absent. */
juce::String valueOf (const juce::ArgumentList& args, const juce::String& option)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto text = args[i].text;
        if (text == option && i + 1 < args.size())
            return args[i + 1].text;
        if (text.startsWith (option + "="))
            return text.fromFirstOccurrenceOf ("=", false, false);
    }
    return {};
}

void printHelp()
{
    std::cout << "Usage: kelvo_groove_generator --output DIR [--catalogues DIR]\n\n"
                 "Writes performances.json (255 grooves) and genre-bases.json (153 grooves) into DIR.\n"
                 "Kits are chosen by sound family from the 288 synthesised sounds and, when --catalogues\n"
                 "names a folder holding them, from acoustic.json, expansion.json and design.json.\n"
                 "Files whose content would not change are left untouched.\n";
}
} // namespace

int main (int argc, char** argv)
{
    using namespace grooves;
    const juce::ArgumentList args (argc, argv);

    if (args.containsOption ("--help|-h") || valueOf (args, "--output").isEmpty())
    {
        printHelp();
        return args.containsOption ("--help|-h") ? 0 : 1;
    }

    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto output = here.getChildFile (valueOf (args, "--output"));
    const auto catalogueText = valueOf (args, "--catalogues");
    const auto catalogues = here.getChildFile (catalogueText);

    int recorded = 0;
    const auto sounds = loadSoundLibrary (catalogueText.isNotEmpty() ? &catalogues : nullptr, recorded);
    const KitChooser kits (sounds);

    const auto performances = makePerformances (kits);
    const auto bases = makeGenreBases (kits);

    // The built-in programs' names come first in the program list; catalogue names must differ.
    std::set<juce::String> names { "Midnight Circuit", "Fracture Point", "Velvet Basement", "Chrome Roller",
                                   "Prism Steps", "Substation", "Courtyard Bossa", "Havana Wood", "Alloy Motor",
                                   "Market Bells", "Dub Lantern", "Comet Return", "Copper Relay" };
    auto fault = check (performances, names);
    if (fault.isEmpty())
        fault = check (bases, names);
    if (fault.isEmpty() && (performances.size() != 255 || bases.size() != 153))
        fault = "The catalogues must hold 255 performances and 153 genre bases.";
    if (fault.isNotEmpty())
    {
        std::cerr << fault << "\n";
        return 1;
    }

    if (! writeIfChanged (output.getChildFile ("performances.json"), toJson (performances))
        || ! writeIfChanged (output.getChildFile ("genre-bases.json"), toJson (bases)))
    {
        std::cerr << "Could not write the groove catalogues into " << output.getFullPathName() << ".\n";
        return 1;
    }

    std::cout << "Wrote " << performances.size() << " performances and " << bases.size() << " genre bases from "
              << sounds.size() << " sounds (" << recorded << " from the library catalogues).\n";
    return 0;
}
