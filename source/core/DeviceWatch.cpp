#include "DeviceWatch.h"

namespace kelvo
{
namespace
{
    bool runs (juce::AudioIODevice* device) { return device != nullptr && device->isOpen() && device->isPlaying(); }
}

DeviceWatch::DeviceWatch (Finder finder, std::function<void (bool)> onChange)
    : find (std::move (finder)), changed (std::move (onChange))
{
    startTimerHz (ticksPerSecond);
}

DeviceWatch::~DeviceWatch()
{
    stopTimer();
    if (manager != nullptr)
        manager->removeChangeListener (this);
}

void DeviceWatch::check()
{
    if (manager == nullptr)
    {
        manager = find();
        if (manager == nullptr)
            return;
        manager->addChangeListener (this);
    }

    auto* device = manager->getCurrentAudioDevice();
    const auto running = runs (device);

    if (! stopped)
    {
        // The manager stops, replaces or removes its device itself only when asked to (the
        // settings dialog), and always on this thread, where its device runs again or is gone
        // before this tick: a device it still holds that has stopped, with channels set up to
        // play, stopped by itself.
        if (wasRunning && ! running && device != nullptr)
        {
            lostSetup = manager->getAudioDeviceSetup();
            if (! (lostSetup.outputChannels.isZero() && lostSetup.inputChannels.isZero()))
            {
                stopped = true;
                lostType = device->getTypeName();
                left = lostSetup;
                ticksToRetry = ticksPerSecond;
                changed (true);
            }
        }
        wasRunning = running;
        return;
    }

    if (! running)
    {
        if (--ticksToRetry > 0)
            return;
        ticksToRetry = ticksPerSecond;

        // A setup other than the one this watch left behind is the user's choice, which stands.
        if (manager->getAudioDeviceSetup() == left && ! reopen())
            return;
    }

    stopped = false;
    wasRunning = runs (manager->getCurrentAudioDevice());
    changed (false);
}

bool DeviceWatch::reopen()
{
    auto* type = manager->getCurrentDeviceTypeObject();
    if (type == nullptr || type->getTypeName() != lostType)
        return false;

    // For JACK this tries to join the server, which fails at once while no server runs.
    type->scanForDevices();
    const auto listed = [type] (bool input, const juce::String& name)
    {
        return name.isEmpty() || type->getDeviceNames (input).contains (name);
    };
    if (! listed (false, lostSetup.outputDeviceName) || ! listed (true, lostSetup.inputDeviceName))
        return false;

    // The stopped device cannot start again (a JACK client is gone with its server): a new one.
    manager->closeAudioDevice();
    manager->setAudioDeviceSetup (lostSetup, false);
    left = manager->getAudioDeviceSetup();
    return runs (manager->getCurrentAudioDevice());
}

} // namespace kelvo
