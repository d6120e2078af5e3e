/*
 * Stores the export choices as one XML element with three attributes of 1 or 0. read() starts from
 * the struct's defaults and overrides only what it finds valid, so it never reports failure, while
 * write() does through its result. Both use the identifiers below, so renaming one makes files
 * already saved fall back to the defaults for it.
 */
#include "ExportSettings.h"

#include "FileReplacement.h"

namespace kelvo
{
namespace
{
    const juce::Identifier root ("KelvoMidiExport");
    const juce::Identifier drumKeysId ("drumKeys"), oneTrackPitchedId ("oneTrackPitched"),
        oneTrackDrumKeysId ("oneTrackDrumKeys");

    /** The file holds three attributes; anything much larger is not ours. */
    constexpr juce::int64 sizeLimit = 4096;
}

juce::File ExportSettings::defaultFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Dasko Audio")
        .getChildFile ("Kelvo Lab")
        .getChildFile ("MIDI export.xml");
}

ExportSettings ExportSettings::read (const juce::File& file)
{
    ExportSettings settings;
    if (! file.existsAsFile() || file.getSize() > sizeLimit)
        return settings;

    const auto xml = juce::parseXML (file);
    if (xml == nullptr || ! xml->hasTagName (root.toString()))
        return settings;

    const auto flag = [&xml] (const juce::Identifier& id, bool fallback)
    {
        // A missing attribute reads as empty text and, like "true" or "2", keeps the fallback; a
        // missing oneTrackDrumKeys therefore stays true.
        const auto text = xml->getStringAttribute (id.toString()).trim();
        return text == "1" ? true : text == "0" ? false : fallback;
    };
    settings.drumKeys = flag (drumKeysId, settings.drumKeys);
    settings.oneTrackPitched = flag (oneTrackPitchedId, settings.oneTrackPitched);
    settings.oneTrackDrumKeys = flag (oneTrackDrumKeysId, settings.oneTrackDrumKeys);
    return settings;
}

bool ExportSettings::write (const juce::File& file) const
{
    juce::XmlElement xml (root.toString());
    xml.setAttribute (drumKeysId, drumKeys ? 1 : 0);
    xml.setAttribute (oneTrackPitchedId, oneTrackPitched ? 1 : 0);
    xml.setAttribute (oneTrackDrumKeysId, oneTrackDrumKeys ? 1 : 0);
    const auto text = xml.toString();

    // The temporary file is made beside the target, so the folder has to exist before the
    // replacement starts.
    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;
    return replaceFileContent (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

} // namespace kelvo
