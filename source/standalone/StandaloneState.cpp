// Compiled into the standalone app's target only: the app keeps its work in a file of its own in
// its settings folder (StateKeeper), saved shortly after every change rather than only on a clean
// quit, so that a crash or a killed process loses at most the last moments.
//
// The framework's wrapper also keeps the state, as "filterState" in the settings file, but writes
// it only when the app quits through its window and reads it back at start, before the keeper
// starts. The keeper is the one restore: it takes the wrapper's copy out of the settings whenever
// it starts or goes, so the wrapper finds nothing to read (a copy left by an older version is read
// once, and the keeper's own file, when there is one, then replaces it).
// The project's headers come first: the wrapper's define a macro named Component.
#include "core/Processor.h"
#include "editor/Editor.h"
#include "standalone/StateKeeper.h"
#include "surface/Surface.h"

#include <juce_core/system/juce_TargetPlatform.h>
#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/utility/juce_IncludeSystemHeaders.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
constexpr const char* wrapperStateKey = "filterState";

/** The folder of the app's settings file, as the framework's app names it. */
juce::File settingsFolder (juce::PropertySet* settings)
{
    if (auto* file = dynamic_cast<juce::PropertiesFile*> (settings))
        return file->getFile().getParentDirectory();

    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.folderName = "~/.config";
    return options.getDefaultFile().getParentDirectory();
}

/** The app's processor's companion. Its first tick comes once the app's window and the wrapper's
    own restore are done: it then restores the kept state (the first processor of the process only;
    a later one is the wrapper's reset to the default state, which is kept at once) and starts the
    keeper. */
class KeptState : private juce::Timer
{
public:
    explicit KeptState (kelvo::Processor& p) : processor (p) { startTimer (1); }

    ~KeptState() override
    {
        stopTimer();
        keeper.reset(); // its last save
        if (settings != nullptr)
            settings->removeValue (wrapperStateKey);
    }

private:
    void timerCallback() override
    {
        stopTimer();
        if (auto* holder = juce::StandalonePluginHolder::getInstance())
            settings = holder->settings.get();
        const auto wrapperRestored = settings != nullptr && settings->containsKey (wrapperStateKey);
        if (settings != nullptr)
            settings->removeValue (wrapperStateKey);

        keeper = std::make_unique<kelvo::StateKeeper> (processor, settingsFolder (settings).getChildFile (JucePlugin_Name ".state"),
                                                       [this] (const juce::String& message) { tell (message); });
        // What the processor holds now and the kept file does not is written at once: the
        // wrapper's reset, or a state only the wrapper's copy held (an older version's).
        static bool restored = false;
        if (std::exchange (restored, true) || (keeper->restore() == kelvo::StateKeeper::Restored::nothing && wrapperRestored))
            keeper->save();
        keeper->start();
    }

    void tell (const juce::String& message)
    {
        juce::Logger::writeToLog (message);
        if (auto* editor = dynamic_cast<kelvo::Editor*> (processor.getActiveEditor()))
            editor->getSurface().showFailure (message);
    }

    kelvo::Processor& processor;
    juce::PropertySet* settings = nullptr; // the framework's app owns it and keeps it past its window
    std::unique_ptr<kelvo::StateKeeper> keeper;
};

// Set before the app starts, and so before it makes the processor.
const bool installed = (kelvo::Processor::standaloneCompanion = [] (kelvo::Processor& p) -> std::shared_ptr<void>
                        { return std::make_shared<KeptState> (p); },
                        true);
} // namespace
