/*
 * Walks a folder on a worker thread, sorts what it finds and posts the list to the message thread.
 * start() sets the folder, the callback and a fresh token before it launches the thread, so run()
 * can read them without a lock. The posted message holds the token weakly and does nothing once a
 * later start() or the destructor has released it.
 */
#include "UserSoundScan.h"

#include <algorithm>

namespace kelvo
{
namespace
{
    constexpr int mostFiles = 20000;
}

UserSoundScan::UserSoundScan() : juce::Thread ("Kelvo user sounds") {}

UserSoundScan::~UserSoundScan()
{
    // The worker reads this object's members, so it has to end before they are destroyed.
    stopThread (4000);
}

void UserSoundScan::start (const juce::File& where, std::function<void (std::vector<Entry>)> done)
{
    stopThread (4000);
    alive = std::make_shared<int> (0); // what an earlier scan still posts is dropped
    folder = where;
    onDone = std::move (done);
    startThread();
}

bool UserSoundScan::isAudioFile (const juce::File& file)
{
    return file.hasFileExtension ("wav;wave;aif;aiff;flac;ogg");
}

juce::File UserSoundScan::fileOfDrag (const juce::var& description)
{
    if (! description.isString())
        return {};
    const auto text = description.toString();
    if (! text.startsWith (dragPrefix))
        return {};
    const auto path = text.substring ((int) std::strlen (dragPrefix));
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void UserSoundScan::run()
{
    std::vector<Entry> entries;
    if (folder.isDirectory())
    {
        for (const auto& item : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        {
            // The limit counts audio files kept, not files visited; reaching it still delivers the
            // entries found so far.
            if (threadShouldExit() || (int) entries.size() >= mostFiles)
                break;
            const auto& file = item.getFile();
            if (! isAudioFile (file) || item.isHidden())
                continue;
            const auto parent = file.getParentDirectory();
            entries.push_back ({ file, file.getFileNameWithoutExtension(),
                                 parent == folder ? juce::String() : parent.getRelativePathFrom (folder) });
        }
    }
    if (threadShouldExit())
        return;

    std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b)
    {
        // Natural order puts "Kick 2" before "Kick 10", and the empty folder name puts top-level
        // files first.
        const auto byFolder = a.folder.compareNatural (b.folder);
        return byFolder != 0 ? byFolder < 0 : a.name.compareNatural (b.name) < 0;
    });

    juce::MessageManager::callAsync ([this, token = std::weak_ptr<int> (alive), entries = std::move (entries)]() mutable
    {
        if (token.lock() != nullptr && onDone)
            onDone (std::move (entries));
    });
}

} // namespace kelvo
