/*
 * Turns a Hydrogen drumkit.xml and the sample files it names into an ImportedKit.
 * importHydrogenKit walks the instruments in file order: it gathers an instrument's layers, sorts
 * them by lower velocity, decodes and scales their samples, then hands the set to ImportedKit::add
 * with volume in dB, pan and tune. Samples that cannot be read go into kit.missing and the walk
 * goes on, while a file without the expected root or instrument list ends the import with
 * kit.error set.
 */
#include "KitImport.h"

#include <cmath>

namespace kelvo
{
// Hydrogen kits: drumkit.xml lists the instruments in order, each with its volume, gain, pan and
// sample layers (velocity ranges 0..1); older kits name one file per instrument instead of layers,
// newer ones wrap the layers in instrument components.
namespace
{
    // A missing or empty element, or one that reads as infinity or NaN, gives the fallback, so
    // callers start from finite numbers. Text that is no number reads as 0, not as the fallback.
    double numberIn (const juce::XmlElement& e, const char* tag, double fallback)
    {
        const auto* child = e.getChildByName (tag);
        if (child == nullptr)
            return fallback;
        const auto text = child->getAllSubText().trim();
        const auto v = text.getDoubleValue();
        return text.isNotEmpty() && std::isfinite (v) ? v : fallback;
    }

    juce::String textIn (const juce::XmlElement& e, const char* tag)
    {
        const auto* child = e.getChildByName (tag);
        return child != nullptr ? child->getAllSubText().trim() : juce::String();
    }

    /** Every <layer> of the instrument, wherever it sits (directly or in components). */
    void collectLayers (const juce::XmlElement& e, std::vector<const juce::XmlElement*>& layers)
    {
        for (const auto* child : e.getChildIterator())
        {
            if (child->hasTagName ("layer"))
                layers.push_back (child);
            else if (child->hasTagName ("instrumentComponent"))
                collectLayers (*child, layers);
        }
    }

    // Rounds to the nearest velocity: 0.25 gives 31.75 and so 32, 1.0 gives 127.
    int velocityOf (double fraction) { return juce::jlimit (0, 127, (int) std::lround (fraction * 127.0)); }
}

ImportedKit importHydrogenKit (const juce::File& drumkitXml)
{
    ImportedKit kit;
    const auto folder = drumkitXml.getParentDirectory();
    kit.name = folder.getFileName();

    const auto xml = juce::XmlDocument::parse (drumkitXml);
    if (xml == nullptr || ! xml->hasTagName ("drumkit_info"))
    {
        kit.error = "The file " + drumkitXml.getFullPathName() + " is not a Hydrogen kit.";
        return kit;
    }
    if (const auto name = textIn (*xml, "name"); name.isNotEmpty())
        kit.name = name;

    const auto* list = xml->getChildByName ("instrumentList");
    if (list == nullptr)
    {
        kit.error = "The Hydrogen kit " + kit.name + " lists no instruments.";
        return kit;
    }

    for (const auto* instrument : list->getChildWithTagNameIterator ("instrument"))
    {
        const auto name = textIn (*instrument, "name").substring (0, 120);
        std::vector<const juce::XmlElement*> layerElements;
        collectLayers (*instrument, layerElements);

        struct Part { juce::String file; double low, high, gain, pitch; };
        std::vector<Part> parts;
        for (const auto* layer : layerElements)
            parts.push_back ({ textIn (*layer, "filename"), numberIn (*layer, "min", 0.0), numberIn (*layer, "max", 1.0),
                               numberIn (*layer, "gain", 1.0), numberIn (*layer, "pitch", 0.0) });
        // The older form with one file per instrument becomes a single layer over the full
        // velocity range, so the code below needs just one path.
        if (parts.empty() && textIn (*instrument, "filename").isNotEmpty())
            parts.push_back ({ textIn (*instrument, "filename"), 0.0, 1.0, 1.0, 0.0 });
        if (parts.empty())
            continue;

        // The order matters later: the first readable part sets the common rate, and parts.front()
        // supplies the pitch.
        std::sort (parts.begin(), parts.end(), [] (const Part& a, const Part& b) { return a.low < b.low; });

        std::vector<UserSound::Layer> layers;
        double rate = 0.0;
        for (const auto& part : parts)
        {
            std::vector<float> samples;
            double fileRate = 0.0;
            const auto file = folder.getChildFile (part.file);
            if (part.file.isEmpty() || ! readKitSample (file, samples, fileRate))
            {
                kit.missing.addIfNotAlreadyThere (part.file.isNotEmpty() ? part.file : name);
                continue;
            }
            // add takes a single rate for the whole set, so with files at 44100 and then 48000 the
            // second is resampled to 44100.
            if (rate == 0.0)
                rate = fileRate;
            samples = resampled (samples, fileRate, rate);
            const auto gain = (float) juce::jlimit (0.0, 8.0, part.gain);
            for (auto& x : samples)
                x *= gain;

            UserSound::Layer layer;
            layer.samples = std::move (samples);
            // Velocity 0 is left out, so the lowest layer starts at 1, and high is held at low or
            // above even when max is smaller than min in the file.
            layer.low = std::max (1, velocityOf (part.low));
            layer.high = std::max (layer.low, velocityOf (part.high));
            layers.push_back (std::move (layer));
        }
        if (layers.empty())
            continue;

        // Pan: older kits give a level per side (1, 1 is the centre), newer ones one value -1..1.
        double pan = 0.0;
        if (instrument->getChildByName ("pan") != nullptr)
        {
            pan = numberIn (*instrument, "pan", 0.0);
        }
        else
        {
            const auto left = numberIn (*instrument, "pan_L", 1.0), right = numberIn (*instrument, "pan_R", 1.0);
            // Dividing by the louder side keeps just the balance: left 1 and right 0.5 give -0.5,
            // which becomes -50 below. Two silent sides count as centre instead of dividing by
            // zero.
            pan = std::max (left, right) > 0.0 ? (right - left) / std::max (left, right) : 0.0;
        }

        const auto level = numberIn (*instrument, "volume", 1.0) * numberIn (*instrument, "gain", 1.0);
        // A level of 0.5 becomes about -6 dB; zero or less has no logarithm and takes -60, the
        // lowest volume add keeps.
        const auto volume = level > 0.0 ? 20.0 * std::log10 (level) : -60.0;
        const auto tune = numberIn (*instrument, "pitchOffset", 0.0) + parts.front().pitch;

        kit.add (name.isNotEmpty() ? name : "Instrument " + juce::String ((int) kit.instruments.size() + 1),
                 std::move (layers), rate, (float) volume, (float) juce::jlimit (-1.0, 1.0, pan) * 100.0f, (float) tune);
    }

    if (kit.instruments.empty() && kit.error.isEmpty())
        kit.error = "None of the sounds of the Hydrogen kit " + kit.name + " could be read.";
    return kit;
}

} // namespace kelvo
