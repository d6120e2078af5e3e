#pragma once

#include <JuceHeaders.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

namespace kelvo
{
/** Watches the standalone app's audio device. A device that stops by itself while the device
    manager still holds it (a JACK server that was stopped or killed closes its clients) is
    reported once; the same device is then opened again as soon as its type lists it, and the
    report ends, or it ends when the user sets up another device (or none).

    Message thread. While the device runs a tick only asks it whether it is open and playing; the
    device list is scanned only while the device is gone, once a second. The device manager's
    change messages (it sends one when its device stops) bring a tick forward. */
class DeviceWatch : private juce::Timer,
                    private juce::ChangeListener
{
public:
    /** The app's device manager; null until the app has made it. */
    using Finder = std::function<juce::AudioDeviceManager*()>;

    /** The standalone app's device manager, set by a file of the app's own target; null in the
        plug-ins, which never watch. */
    static inline juce::AudioDeviceManager* (*standaloneDevices)() = nullptr;

    /** `changed (true)` when the device stopped by itself, `changed (false)` when that report
        ends. Ticks start at once. */
    DeviceWatch (Finder find, std::function<void (bool stopped)> changed);
    ~DeviceWatch() override;

    /** One look at the device: the timer's tick. */
    void check();

    bool isStopped() const noexcept { return stopped; }

    static constexpr int ticksPerSecond = 4;

private:
    void timerCallback() override { check(); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { check(); }

    /** Opens the lost device again if its type lists it; true when it runs. */
    bool reopen();

    Finder find;
    std::function<void (bool)> changed;
    juce::AudioDeviceManager* manager = nullptr;

    bool wasRunning = false, stopped = false;
    juce::AudioDeviceManager::AudioDeviceSetup lostSetup; // what ran when the device stopped
    juce::AudioDeviceManager::AudioDeviceSetup left;      // the manager's setup as this watch left it
    juce::String lostType;
    int ticksToRetry = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceWatch)
};

} // namespace kelvo
