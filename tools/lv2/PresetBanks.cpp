// kelvo-lv2-banks: completes the LV2 bundle's description after JUCE's LV2 helper wrote it.
//
//   kelvo-lv2-banks BUNDLE_DIRECTORY PLUGIN_URI
//
// - manifest.ttl: each factory preset gets its bank (pset:bank), and each bank its label, so
//   hosts that group presets by bank show the factory banks rather than one long list. The
//   helper names preset N (from 1) PLUGIN_URI:presetN for program N - 1.
// - dsp.ttl: JUCE writes the maker's e-mail (juce_add_plugin's COMPANY_EMAIL) as it is into
//   foaf:mbox <...>, where a bare address, or an empty one when none is set, is a relative IRI
//   that hosts resolve to a file in the bundle. A bare address becomes a mailto: IRI; an empty
//   one is left out.
// Running it again on its own output gives the same files.

#include "pattern/Programs.h"

#include <cstdio>

namespace
{
using namespace kelvo;

const juce::String bankHeading = "# Preset banks";

juce::String quoted (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}

juce::String bankSection (const juce::String& uri)
{
    juce::String ttl;
    ttl << bankHeading << " (kelvo-lv2-banks)\n"
        << "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
        << "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n\n";

    const auto& banks = programBanks();
    for (int b = 0; b < banks.size(); ++b)
        ttl << "<" << uri << ":bank" << (b + 1) << ">\n"
            << "\ta pset:Bank ;\n"
            << "\trdfs:label " << quoted (banks[b]) << " .\n\n";

    for (int p = 0; p < programNames().size(); ++p)
        ttl << "<" << uri << ":preset" << (p + 1) << "> pset:bank <" << uri << ":bank" << (programBank (p) + 1) << "> .\n";
    return ttl;
}

bool fail (const juce::String& message)
{
    std::fprintf (stderr, "kelvo-lv2-banks: %s\n", message.toRawUTF8());
    return false;
}

bool writeBanks (const juce::File& manifest, const juce::String& uri)
{
    auto text = manifest.loadFileAsString();
    const auto presets = programNames().size();
    const auto last = "<" + uri + ":preset" + juce::String (presets) + ">";
    if (! text.contains (last) || text.contains ("<" + uri + ":preset" + juce::String (presets + 1) + ">"))
        return fail (manifest.getFullPathName() + " does not describe the " + juce::String (presets) + " factory presets.");

    const auto earlier = text.indexOf (bankHeading);
    if (earlier >= 0)
        text = text.substring (0, earlier);
    text = text.trimEnd() + "\n\n" + bankSection (uri);
    return manifest.replaceWithText (text, false, false, "\n")
        || fail ("Could not write " + manifest.getFullPathName() + ".");
}

bool mendMailbox (const juce::File& dsp)
{
    const auto text = dsp.loadFileAsString();
    if (text.isEmpty())
        return fail ("Could not read " + dsp.getFullPathName() + ".");

    const juce::String key = "\t\tfoaf:mbox <";
    auto cleaned = text.replace ("\n" + key + "> ;\n", "\n");
    const auto at = cleaned.indexOf (key);
    const auto end = cleaned.indexOf (at, ">");
    if (at >= 0 && end > at)
    {
        const auto address = cleaned.substring (at + key.length(), end);
        if (! address.contains (":"))
            cleaned = cleaned.replaceSection (at + key.length(), address.length(), "mailto:" + address);
    }
    return cleaned == text || dsp.replaceWithText (cleaned, false, false, "\n")
        || fail ("Could not write " + dsp.getFullPathName() + ".");
}
}

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: kelvo-lv2-banks BUNDLE_DIRECTORY PLUGIN_URI\n");
        return 2;
    }

    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    const auto uri = juce::String::fromUTF8 (argv[2]);
    const auto ok = writeBanks (bundle.getChildFile ("manifest.ttl"), uri)
                 && mendMailbox (bundle.getChildFile ("dsp.ttl"));
    return ok ? 0 : 1;
}
