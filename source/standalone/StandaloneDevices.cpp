// Compiled into the standalone app's target only: gives the library's device watch the app's
// device manager, which lives in the framework's standalone wrapper.
#include <juce_core/system/juce_TargetPlatform.h>
#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/utility/juce_IncludeSystemHeaders.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "core/DeviceWatch.h"

namespace
{
juce::AudioDeviceManager* standaloneDevices()
{
    auto* holder = juce::StandalonePluginHolder::getInstance();
    return holder != nullptr ? &holder->deviceManager : nullptr;
}

// Set before the app starts, and so before it makes the processor.
const bool installed = (kelvo::DeviceWatch::standaloneDevices = &standaloneDevices, true);
} // namespace
