#pragma once

#include <JuceHeaders.h>

#include <functional>
#include <memory>

namespace kelvo
{
/** Opens the stream a file's new content is written to. */
using StreamOpener = std::function<std::unique_ptr<juce::OutputStream> (const juce::File&)>;

/** Makes `data` the whole content of `target`. The bytes go to a temporary file beside the target,
    which replaces it only once every byte is written and flushed to the disk, so a write that
    fails half way (full disk, missing folder, no permission) leaves the old file as it was and no
    temporary file behind. `open` makes the stream for the temporary file; by default a
    `juce::FileOutputStream`. */
bool replaceFileContent (const juce::File& target, const void* data, size_t size, const StreamOpener& open = {});

} // namespace kelvo
