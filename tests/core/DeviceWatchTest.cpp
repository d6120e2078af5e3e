#include "core/DeviceWatch.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelvo;

namespace
{
/** A sound server that can go away and come back, as a JACK server does. */
struct Server
{
    bool up = true;
    int refusals = 0; // clients refused while up
    int scans = 0;
    int clients = 0;
};

/** A client of the server: it opens only while the server is up. */
class ServerDevice : public juce::AudioIODevice
{
public:
    explicit ServerDevice (Server& s) : juce::AudioIODevice ("Server out", "Server"), server (s) {}
    ~ServerDevice() override { close(); }

    /** What a JACK client does when its server goes: it stops and closes itself. */
    void serverGone() { close(); }

    juce::StringArray getOutputChannelNames() override { return { "1", "2" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256 }; }
    int getDefaultBufferSize() override { return 256; }

    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override
    {
        if (! server.up)
            return "No server.";
        if (server.refusals > 0)
        {
            --server.refusals;
            return "Refused.";
        }
        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        if (! opened || newCallback == nullptr)
            return;
        newCallback->audioDeviceAboutToStart (this);
        callback = newCallback;
    }

    void stop() override
    {
        if (auto* old = std::exchange (callback, nullptr))
            old->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 256; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    Server& server;
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};

/** Lists the server's device only while the server is up, as JACK's device type does. */
class ServerType : public juce::AudioIODeviceType
{
public:
    explicit ServerType (Server& s) : juce::AudioIODeviceType ("Server"), server (s) {}

    void scanForDevices() override
    {
        ++server.scans;
        names = server.up ? juce::StringArray { "Server out" } : juce::StringArray {};
    }

    juce::StringArray getDeviceNames (bool input) const override { return input ? juce::StringArray {} : names; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool input) const override
    {
        return device != nullptr && ! input ? names.indexOf (device->getName()) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String&) override
    {
        if (! names.contains (output))
            return nullptr;
        ++server.clients;
        return new ServerDevice (server);
    }

private:
    Server& server;
    juce::StringArray names;
};

/** A device manager playing the server's device, and a watch on it whose ticks the test gives. */
struct DeviceWatchTest : ::testing::Test
{
    DeviceWatchTest()
    {
        manager.addAudioDeviceType (std::make_unique<ServerType> (server));
        manager.getAvailableDeviceTypes(); // scans
        manager.setCurrentAudioDeviceType ("Server", false);
        EXPECT_TRUE (runs());
        watch.check();
        server.scans = 0;
    }

    static juce::AudioDeviceManager::AudioDeviceSetup serverOut()
    {
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = "Server out";
        return setup;
    }

    bool runs()
    {
        auto* device = manager.getCurrentAudioDevice();
        return device != nullptr && device->isOpen() && device->isPlaying();
    }

    /** `seconds` of ticks. */
    void tick (int seconds = 1)
    {
        for (int i = 0; i < seconds * DeviceWatch::ticksPerSecond; ++i)
            watch.check();
    }

    void loseDevice()
    {
        const auto before = reports.size();
        dynamic_cast<ServerDevice&> (*manager.getCurrentAudioDevice()).serverGone();
        server.up = false;
        watch.check();
        ASSERT_EQ (reports.size(), before + 1);
        EXPECT_TRUE (reports.back());
        EXPECT_FALSE (runs());
    }

    Server server;
    juce::AudioDeviceManager manager;
    std::vector<bool> reports;
    DeviceWatch watch { [this] { return &manager; }, [this] (bool stopped) { reports.push_back (stopped); } };
};
} // namespace

TEST_F (DeviceWatchTest, ReportsADeviceThatStopsByItselfAndOpensItAgainWhenItIsBack)
{
    tick (3);
    EXPECT_TRUE (reports.empty()) << "a running device";
    EXPECT_EQ (server.scans, 0) << "ticks while the device runs only look at it";

    loseDevice();
    EXPECT_TRUE (watch.isStopped());

    // While the server is away: one look for it a second, and no more reports.
    tick (3);
    EXPECT_EQ (server.scans, 3);
    EXPECT_EQ (reports, std::vector<bool> { true });
    EXPECT_FALSE (runs());

    server.up = true;
    tick();
    EXPECT_EQ (reports, (std::vector<bool> { true, false }));
    EXPECT_FALSE (watch.isStopped());
    EXPECT_TRUE (runs());
    EXPECT_EQ (server.clients, 2) << "a new client of the server";
    EXPECT_EQ (manager.getAudioDeviceSetup().outputDeviceName, "Server out");

    // And it is watched as before.
    tick (2);
    EXPECT_EQ (server.scans, 4);
    loseDevice();
}

TEST_F (DeviceWatchTest, AFailedReopenIsTriedAgain)
{
    // The server is back but refuses the first client, after which the manager holds no device.
    loseDevice();
    server.up = true;
    server.refusals = 1;
    tick();
    EXPECT_EQ (reports, std::vector<bool> { true });
    EXPECT_EQ (manager.getCurrentAudioDevice(), nullptr);
    tick();
    EXPECT_EQ (reports, (std::vector<bool> { true, false }));
    EXPECT_TRUE (runs());
}

TEST_F (DeviceWatchTest, TheUsersOwnChoicesAreNoReports)
{
    // No device, then a device with every channel off: chosen in the settings, not lost.
    manager.setAudioDeviceSetup ({}, true);
    tick();
    manager.setAudioDeviceSetup (serverOut(), true);
    ASSERT_TRUE (runs());
    auto silent = manager.getAudioDeviceSetup();
    silent.useDefaultOutputChannels = false;
    silent.outputChannels.clear();
    manager.setAudioDeviceSetup (silent, true);
    tick();
    EXPECT_TRUE (reports.empty());
    EXPECT_EQ (server.scans, 0);
}

TEST_F (DeviceWatchTest, TheUsersChoiceWhileTheDeviceIsGoneEndsTheReport)
{
    // The user chooses no device: the watch leaves it so, also once the server is back.
    loseDevice();
    manager.setAudioDeviceSetup ({}, true);
    server.up = true;
    tick();
    EXPECT_EQ (reports, (std::vector<bool> { true, false }));
    tick (2);
    EXPECT_EQ (manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (reports.size(), 2u);
}

TEST_F (DeviceWatchTest, ADeviceTheUserStartsWhileTheOldIsGoneEndsTheReport)
{
    loseDevice();
    server.up = true;
    manager.closeAudioDevice();
    manager.setAudioDeviceSetup (serverOut(), true);
    ASSERT_TRUE (runs());
    watch.check();
    EXPECT_EQ (reports, (std::vector<bool> { true, false }));
}
