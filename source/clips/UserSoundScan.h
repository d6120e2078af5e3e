#pragma once

#include <JuceHeaders.h>

#include <functional>
#include <memory>
#include <vector>

namespace kelvo
{
/** Lists the audio files of the user's sound folder and its sub-folders on a worker thread of its
    own and hands the list to the message thread. A new scan replaces one still running; a scan
    that finishes after its owner has gone delivers nothing. */
class UserSoundScan : private juce::Thread
{
public:
    struct Entry
    {
        juce::File file;
        juce::String name;   // the file's name without extension
        juce::String folder; // the sub-folder it is in, "" for the folder itself
    };

    UserSoundScan();
    ~UserSoundScan() override;

    /** Starts listing `folder`; `done` gets the files, sorted by folder and name (message thread). */
    void start (const juce::File& folder, std::function<void (std::vector<Entry>)> done);

    bool isScanning() const noexcept { return isThreadRunning(); }

    /** The data drag of a sound list row holding a user file: this prefix, then its full path. */
    static constexpr const char* dragPrefix = "kelvo-user-sound:";

    /** The file of such a drag description, or an empty file for any other description. */
    static juce::File fileOfDrag (const juce::var& description);

    /** True for the audio files a sound can be made of, by extension. */
    static bool isAudioFile (const juce::File& file);

private:
    void run() override;

    juce::File folder;
    std::function<void (std::vector<Entry>)> onDone;
    std::shared_ptr<int> alive = std::make_shared<int> (0);
};

} // namespace kelvo
