#include "GrooveBrowser.h"

#include <filesystem>
#include <system_error>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace kelvo
{
namespace
{
    /** A marker holds one character; anything much longer is not one of ours. */
    constexpr juce::int64 markerSizeLimit = 64;

    std::filesystem::path pathOf (const juce::File& file)
    {
       #if JUCE_WINDOWS
        return std::filesystem::path (file.getFullPathName().toWideCharPointer());
       #else
        return std::filesystem::path (file.getFullPathName().toStdString());
       #endif
    }

    /** Pushes a closed file's content to the disk, so that the rename that follows never exposes
        a marker whose data a power cut could still lose. */
    void flushToDisk (const juce::File& file)
    {
       #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY);
        if (fd >= 0)
        {
            ::fsync (fd);
            ::close (fd);
        }
       #else
        juce::ignoreUnused (file);
       #endif
    }
}

juce::File GrooveBrowser::defaultDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Dasko Audio")
        .getChildFile ("Kelvo Lab")
        .getChildFile ("Favourite grooves");
}

bool GrooveBrowser::isMarked (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > markerSizeLimit)
        return false;
    return file.loadFileAsString().trim() == "1";
}

std::set<int> GrooveBrowser::readFavourites (const juce::File& directory)
{
    std::set<int> found;
    if (! directory.isDirectory())
        return found;

    const int grooves = programNames().size();
    for (const auto& entry : juce::RangedDirectoryIterator (directory, false, "*.star", juce::File::findFiles))
    {
        const auto& file = entry.getFile();
        const auto name = file.getFileName();
        const int groove = file.getFileNameWithoutExtension().getIntValue();
        if (groove < 0 || groove >= grooves || name != juce::String (groove) + ".star")
            continue;
        if (isMarked (file))
            found.insert (groove);
    }
    return found;
}

bool GrooveBrowser::writeMarker (const juce::File& file, bool favourite)
{
    // A name of our own per write: two instances writing the same marker never share a temporary
    // file, and a left-over one (after a crash) does not end in ".star".
    const auto temporary = file.getSiblingFile ("." + file.getFileName() + "." + juce::Uuid().toString() + ".tmp");

    bool written = false;
    {
        juce::FileOutputStream out (temporary);
        if (out.openedOk())
        {
            written = out.write (favourite ? "1" : "0", 1);
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    if (written)
    {
        flushToDisk (temporary);
        std::error_code error;
        std::filesystem::rename (pathOf (temporary), pathOf (file), error); // replaces atomically
        written = ! error;
    }

    if (! written)
        temporary.deleteFile();
    return written;
}

} // namespace kelvo
