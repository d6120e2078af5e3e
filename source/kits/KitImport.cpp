/*
 * Picks the reader for a path and holds the pieces the kit readers share. importKit decides by
 * folder, extension or file name, and unpacks a .h2drumkit archive into a temporary folder that is
 * deleted after the import. The readers decode files with readKitSample, bring them to a common
 * rate with resampled and pass finished layers to ImportedKit::add, which applies the limits on
 * count and size. message then reports the result in one sentence.
 */
#include "KitImport.h"

#include "clips/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelvo
{
namespace
{
    // The note in add spells this number out, so the two must change together.
    constexpr int mostInstruments = 256;

    juce::String listed (const juce::StringArray& items, int most = 8)
    {
        juce::StringArray shown;
        for (int i = 0; i < std::min (items.size(), most); ++i)
            shown.add (items[i]);
        auto text = shown.joinIntoString (", ");
        if (items.size() > most)
            text << " and " << (items.size() - most) << " more";
        return text;
    }
}

juce::String ImportedKit::message() const
{
    if (instruments.empty())
        return error.isNotEmpty() ? error : "The kit " + name + " holds no sound that could be read.";

    auto text = "Imported " + juce::String ((int) instruments.size()) + " tracks from " + name;
    if (! missing.isEmpty())
        text << "; missing: " << listed (missing);
    if (! ignored.isEmpty())
        text << "; ignored: " << listed (ignored, 20);
    if (! notes.isEmpty())
        text << "; " << notes.joinIntoString ("; ");
    return text + ".";
}

// A set that cannot be taken is dropped with an entry in missing or notes, except an empty one,
// which is dropped silently. Instruments already in the list stay.
void ImportedKit::add (const juce::String& instrument, std::vector<UserSound::Layer> layers, double rate,
                       float volume, float pan, float tune)
{
    if (layers.empty())
        return;
    if ((int) instruments.size() >= mostInstruments)
    {
        notes.addIfNotAlreadyThere ("only the first 256 instruments were taken");
        return;
    }

    juce::String problem;
    auto sound = UserSound::make (instrument, std::move (layers), rate, problem);
    if (sound == nullptr)
    {
        missing.add (instrument + " (" + problem.upToLastOccurrenceOf (".", false, false).toLowerCase() + ")");
        return;
    }

    // The total is of compressed FLAC sizes, the new sound plus those already held. A sound that
    // does not fit is dropped alone, so a smaller one after it can still get in.
    juce::int64 bytes = (juce::int64) sound->flac.getSize();
    for (const auto& i : instruments)
        bytes += (juce::int64) i.sound->flac.getSize();
    if (bytes > UserSound::maxStateBytes)
    {
        missing.add (instrument + " (beyond the 128 MiB of sounds a preset holds)");
        return;
    }

    instruments.push_back ({ instrument, std::move (sound), juce::jlimit (-60.0f, 6.0f, volume),
                             juce::jlimit (-100.0f, 100.0f, pan), juce::jlimit (-24.0f, 24.0f, tune) });
}

bool readKitSample (const juce::File& file, std::vector<float>& samples, double& rate)
{
    if (! file.existsAsFile() || file.getSize() > 2 * UserSound::maxDecodedBytes + 65536)
        return false;

    juce::String error;
    const auto media = ClipMedia::open (file, error);
    if (media == nullptr)
        return false;

    const auto channels = media->numChannels(), length = media->numSamples();
    samples.assign ((size_t) length, 0.0f);
    for (int c = 0; c < channels; ++c)
    {
        const auto* data = media->samples.getReadPointer (c);
        // Mono is the mean of the channels: 0.5 and 0.3 give 0.4.
        for (int i = 0; i < length; ++i)
            samples[(size_t) i] += data[i] / (float) channels;
    }
    rate = media->sampleRate;
    return true;
}

std::vector<float> resampled (const std::vector<float>& samples, double from, double to)
{
    // Interpolation needs two neighbours; with fewer samples, size() - 2 below would wrap around.
    if (from == to || samples.size() < 2)
        return samples;

    const auto step = from / to;
    // Halving the rate gives a step of 2, so five samples make floor(4 / 2) + 1 = 3, read at
    // positions 0, 2 and 4.
    const auto length = std::max<size_t> (2, (size_t) std::floor ((double) (samples.size() - 1) / step) + 1);
    std::vector<float> out (length);
    for (size_t i = 0; i < length; ++i)
    {
        const auto position = (double) i * step;
        // The index stops at the last pair so that index + 1 stays valid: position 4 of five
        // samples uses index 3 with frac 1, which is the last sample itself.
        const auto index = std::min ((size_t) position, samples.size() - 2);
        const auto frac = (float) (position - (double) index);
        out[i] = samples[index] + (samples[index + 1] - samples[index]) * frac;
    }
    return out;
}

ImportedKit importKit (const juce::File& path)
{
    if (path.isDirectory())
    {
        const auto xml = path.getChildFile ("drumkit.xml");
        if (xml.existsAsFile())
            return importHydrogenKit (xml);
        ImportedKit kit;
        kit.name = path.getFileName();
        kit.error = "The folder " + path.getFileName() + " holds no drumkit.xml.";
        return kit;
    }

    if (path.hasFileExtension ("sfz"))
        return importSfz (path);
    if (path.getFileName() == "drumkit.xml")
        return importHydrogenKit (path);

    if (path.hasFileExtension ("h2drumkit"))
    {
        const auto folder = juce::File::createTempFile ("h2drumkit");
        ImportedKit kit;
        if (unpackTar (path, folder))
        {
            // The archive holds the kit's folder (or, rarely, its files directly).
            auto xml = folder.getChildFile ("drumkit.xml");
            if (! xml.existsAsFile())
                for (const auto& child : folder.findChildFiles (juce::File::findDirectories, false))
                    if (child.getChildFile ("drumkit.xml").existsAsFile())
                        xml = child.getChildFile ("drumkit.xml");
            if (xml.existsAsFile())
                kit = importHydrogenKit (xml);
        }
        // The sounds are in memory by now, so the files can go, also after a failed unpacking.
        folder.deleteRecursively();
        // This holds when unpacking failed or no drumkit.xml turned up; importHydrogenKit sets its
        // own error when it takes no instrument.
        if (kit.instruments.empty() && kit.error.isEmpty())
        {
            kit.name = path.getFileNameWithoutExtension();
            kit.error = "The archive " + path.getFileName() + " holds no readable Hydrogen kit.";
        }
        return kit;
    }

    ImportedKit kit;
    kit.name = path.getFileName();
    kit.error = path.exists() ? "Choose a Hydrogen kit (a folder with drumkit.xml, or a .h2drumkit file) or an SFZ file."
                              : "The kit " + path.getFullPathName() + " does not exist.";
    return kit;
}

//==================================================================================================
bool unpackTar (const juce::File& archive, const juce::File& folder)
{
    std::unique_ptr<juce::InputStream> raw (archive.createInputStream());
    if (raw == nullptr || ! folder.createDirectory())
        return false;

    // gzip starts with 1f 8b; a plain tar is read as it is.
    std::unique_ptr<juce::InputStream> stream;
    char magic[2] {};
    raw->read (magic, 2);
    // The two bytes looked at belong to the data, so the stream goes back to the start before
    // anything else reads it.
    raw->setPosition (0);
    if ((unsigned char) magic[0] == 0x1f && (unsigned char) magic[1] == 0x8b)
        stream = std::make_unique<juce::GZIPDecompressorInputStream> (raw.release(), true,
                                                                      juce::GZIPDecompressorInputStream::gzipFormat);
    else
        stream = std::move (raw);

    constexpr juce::int64 mostBytes = (juce::int64) 1 << 31;
    juce::int64 total = 0;
    juce::String longName;
    char header[512];

    for (;;)
    {
        if (stream->read (header, 512) != 512)
            return total > 0;
        if (std::all_of (header, header + 512, [] (char c) { return c == 0; }))
            return true;

        const auto octal = [&] (int at, int length)
        {
            // Tar numbers are octal text ended by NUL or a space: 1750 is 1000. Another character
            // gives -1, which rejects the archive.
            juce::int64 v = 0;
            for (int i = at; i < at + length && header[i] != 0 && header[i] != ' '; ++i)
            {
                if (header[i] < '0' || header[i] > '7')
                    return (juce::int64) -1;
                v = v * 8 + (header[i] - '0');
            }
            return v;
        };

        const auto size = octal (124, 12);
        // Tested before the contents are read, so a header cannot ask for more than 2 GiB; entries
        // that are skipped later count too.
        if (size < 0 || (total += size) > mostBytes)
            return false;

        // A long name serves one entry only, so it is noted and cleared here before an L entry can
        // set the next one.
        const auto hadLongName = longName.isNotEmpty();
        juce::String name = hadLongName ? longName : juce::String::fromUTF8 (header, (int) strnlen (header, 100));
        longName.clear();
        // The ustar format can keep the leading folders of a path apart, at offset 345; they go
        // back in front of the name.
        if (! hadLongName && std::memcmp (header + 257, "ustar", 5) == 0 && header[345] != 0)
            name = juce::String::fromUTF8 (header + 345, (int) strnlen (header + 345, 155)) + "/" + name;

        const auto type = header[156];
        juce::MemoryBlock data;
        if (size > 0 && stream->readIntoMemoryBlock (data, size) != (size_t) size)
            return false;
        // Contents fill whole 512-byte blocks: 1000 bytes are followed by 24 of padding, 1024 by
        // none. Without the skip the next header would be read from the wrong place.
        if (const auto padding = (512 - size % 512) % 512; padding > 0)
            stream->skipNextBytes (padding);

        // The contents of an L entry are the name of the entry that follows it.
        if (type == 'L')
        {
            longName = juce::String::fromUTF8 (static_cast<const char*> (data.getData()), (int) strnlen (static_cast<const char*> (data.getData()), data.getSize()));
            continue;
        }
        if (type != '0' && type != 0)
            continue; // folders are made with their files; links and the rest are not needed

        const auto target = folder.getChildFile (name);
        // getChildFile resolves .. and takes an absolute name as it is, so the test is made on the
        // finished path.
        if (! target.isAChildOf (folder))
            continue;
        target.getParentDirectory().createDirectory();
        target.replaceWithData (data.getData(), data.getSize());
    }
}

} // namespace kelvo
