/*
 * Writes to a temporary file and swaps it for the target as the last step, so every earlier return
 * leaves the target alone.
 */
#include "FileReplacement.h"

namespace kelvo
{
bool replaceFileContent (const juce::File& target, const void* data, size_t size, const StreamOpener& open)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    {
        // The inner scope closes the stream before the swap, as some systems refuse to move an
        // open file.
        std::unique_ptr<juce::OutputStream> stream;
        if (open != nullptr)
            stream = open (temporary.getFile());
        else if (auto file = temporary.getFile().createOutputStream(); file != nullptr && file->openedOk())
            stream = std::move (file);
        if (stream == nullptr)
            return false;

        if (size > 0 && ! stream->write (data, size))
            return false;
        stream->flush();
        // flush() returns nothing, so a late write error shows only in the file stream's status.
        if (auto* file = dynamic_cast<juce::FileOutputStream*> (stream.get()); file != nullptr && file->getStatus().failed())
            return false;
    }
    return temporary.getFile().existsAsFile() && temporary.overwriteTargetFileWithTemporary();
}

} // namespace kelvo
