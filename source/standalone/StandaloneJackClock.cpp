// Compiled into the standalone app's target only: the app's JACK clock. A small JACK client of
// its own (the framework's JACK device keeps its client to itself) reads the server's transport
// for the processor's play head and, when asked, is the timebase master. libjack is opened at
// run time, as the framework's JACK device does, so the app starts without JACK installed.
#include <juce_core/system/juce_TargetPlatform.h>
#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/utility/juce_IncludeSystemHeaders.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "core/JackTransport.h"

#include <jack/jack.h>
#include <jack/transport.h>

#include <dlfcn.h>

namespace kelvo
{
namespace
{
/** The few libjack functions the clock uses, found at run time; all null without libjack. */
struct JackLibrary
{
    decltype (&jack_client_open) clientOpen = nullptr;
    decltype (&jack_client_close) clientClose = nullptr;
    decltype (&jack_activate) activate = nullptr;
    decltype (&jack_on_shutdown) onShutdown = nullptr;
    decltype (&jack_transport_query) transportQuery = nullptr;
    decltype (&jack_set_timebase_callback) setTimebase = nullptr;
    decltype (&jack_release_timebase) releaseTimebase = nullptr;

    JackLibrary()
    {
        handle = dlopen ("libjack.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        const auto find = [this] (auto& f, const char* name) { f = reinterpret_cast<std::remove_reference_t<decltype (f)>> (dlsym (handle, name)); return f != nullptr; };
        if (! (find (clientOpen, "jack_client_open") && find (clientClose, "jack_client_close")
               && find (activate, "jack_activate") && find (onShutdown, "jack_on_shutdown")
               && find (transportQuery, "jack_transport_query") && find (setTimebase, "jack_set_timebase_callback")
               && find (releaseTimebase, "jack_release_timebase")))
            clientOpen = nullptr;
    }

    bool loaded() const noexcept { return clientOpen != nullptr; }

    void* handle = nullptr; // left open: the framework's JACK device shares it
};

const char* const settingKey = "jackClock";
const char* const unreachable = "The app cannot reach the JACK transport.";

juce::String nameOf (JackTransport::Mode mode)
{
    return mode == JackTransport::Mode::follow ? "follow" : mode == JackTransport::Mode::master ? "master" : "";
}

JackTransport::Mode modeNamed (const juce::String& name)
{
    return name == "follow" ? JackTransport::Mode::follow : name == "master" ? JackTransport::Mode::master : JackTransport::Mode::off;
}

/** The app's clock. A tick (twice a second) brings the client in line with the choice: it joins
    the server the app plays through, becomes or stops being the timebase master, and lets go of
    a server that has gone (the framework's device has then stopped, so no block reads it). */
class StandaloneJackClock final : public JackClock,
                                  private juce::Timer,
                                  private juce::DeletedAtShutdown
{
public:
    StandaloneJackClock() { startTimerHz (2); }

    ~StandaloneJackClock() override
    {
        stopTimer();
        transport.connect (nullptr, nullptr);
        close();
    }

    bool onJack() const override
    {
        auto* holder = juce::StandalonePluginHolder::getInstance();
        auto* device = holder != nullptr ? holder->deviceManager.getCurrentAudioDevice() : nullptr;
        return device != nullptr && device->getTypeName() == "JACK" && device->isOpen();
    }

    void choose (JackTransport::Mode mode) override
    {
        transport.setMode (mode);
        if (auto* holder = juce::StandalonePluginHolder::getInstance(); holder != nullptr && holder->settings != nullptr)
        {
            holder->settings->setValue (settingKey, nameOf (mode));
            if (auto* file = dynamic_cast<juce::PropertiesFile*> (holder->settings.get()))
                file->saveIfNeeded();
        }
        settingsRead = true;
        reported = false;
        update();

        if (mode != JackTransport::Mode::off && onJack() && client == nullptr)
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Kelvo Lab", unreachable);
    }

private:
    void timerCallback() override { update(); }

    void update()
    {
        auto* holder = juce::StandalonePluginHolder::getInstance();
        if (holder == nullptr)
            return;

        if (! settingsRead)
        {
            settingsRead = true;
            if (holder->settings != nullptr)
                transport.setMode (modeNamed (holder->settings->getValue (settingKey)));
        }

        if (client != nullptr && gone.load())
        {
            transport.connect (nullptr, nullptr);
            close();
            reported = false;
        }

        const auto mode = transport.getMode();
        if (mode == JackTransport::Mode::off || ! onJack())
        {
            transport.connect (nullptr, nullptr);
            setMaster (false);
            reported = false;
            return;
        }

        if (client == nullptr && ! open())
        {
            if (! reported)
                juce::Logger::writeToLog (unreachable);
            reported = true;
            return;
        }

        transport.connect (&query, this);
        setMaster (mode == JackTransport::Mode::master);

        if (! reported)
            juce::Logger::writeToLog (mode == JackTransport::Mode::master ? "The app is the JACK timebase master."
                                                                          : "The app follows the JACK transport.");
        reported = true;
    }

    bool open()
    {
        if (! jack.loaded())
            return false;
        jack_status_t status {};
        client = jack.clientOpen ("Kelvo Lab transport", JackNoStartServer, &status);
        if (client == nullptr)
            return false;
        gone = false;
        jack.onShutdown (client, [] (void* self) { static_cast<StandaloneJackClock*> (self)->gone = true; }, this);
        if (jack.activate (client) != 0)
        {
            close();
            return false;
        }
        return true;
    }

    void close()
    {
        if (client == nullptr)
            return;
        setMaster (false);
        jack.clientClose (client);
        client = nullptr;
        master = false;
    }

    void setMaster (bool on)
    {
        if (client == nullptr || on == master || gone.load())
            return;
        if (on)
        {
            placed = false;
            master = jack.setTimebase (client, 0, &timebase, this) == 0;
        }
        else
        {
            jack.releaseTimebase (client);
            master = false;
        }
    }

    /** The processor's play head asks this on the audio thread: a real-time safe query. */
    static bool query (void* context, JackPosition& out) noexcept
    {
        auto* self = static_cast<StandaloneJackClock*> (context);
        auto* client = self != nullptr ? self->client.load() : nullptr;
        if (client == nullptr || self->gone.load())
            return false;

        jack_position_t pos {};
        const auto state = self->jack.transportQuery (client, &pos);
        out.frame = pos.frame;
        out.frameRate = pos.frame_rate;
        out.rolling = state == JackTransportRolling;
        out.barBeat = (pos.valid & JackPositionBBT) != 0;
        if (out.barBeat)
        {
            out.bar = pos.bar;
            out.beat = pos.beat;
            out.tick = (pos.valid & JackTickDouble) != 0 ? pos.tick_double : (double) pos.tick;
            out.ticksPerBeat = pos.ticks_per_beat;
            out.beatsPerBar = pos.beats_per_bar;
            out.beatType = pos.beat_type;
            out.beatsPerMinute = pos.beats_per_minute;
            out.barBeatOffset = (pos.valid & JackBBTFrameOffset) != 0 ? (std::int64_t) pos.bbt_offset : 0;
        }
        return true;
    }

    /** The timebase master's part, on this client's process thread: the bar, beat and tick of
        the cycle's frame at the app's tempo. The place moves on with the frames at the current
        tempo, so a tempo change keeps it; a relocation places it by the frame. */
    static void timebase (jack_transport_state_t, jack_nframes_t, jack_position_t* pos, int newPosition, void* context) noexcept
    {
        auto* self = static_cast<StandaloneJackClock*> (context);
        const auto tempo = self->transport.ownTempo();
        const auto rate = pos->frame_rate > 0 ? (double) pos->frame_rate : 48000.0;
        const auto perFrame = tempo / (60.0 * rate);

        if (newPosition != 0 || ! self->placed)
            self->quarters = (double) pos->frame * perFrame;
        else
            self->quarters += ((double) pos->frame - (double) self->lastFrame) * perFrame;
        self->lastFrame = pos->frame;
        self->placed = true;

        JackPosition place;
        placeOnBarBeat (place, self->quarters, tempo);
        pos->valid = (jack_position_bits_t) (JackPositionBBT | JackTickDouble);
        pos->bar = place.bar;
        pos->beat = place.beat;
        pos->tick = (std::int32_t) place.tick;
        pos->tick_double = place.tick;
        pos->beats_per_bar = (float) place.beatsPerBar;
        pos->beat_type = (float) place.beatType;
        pos->ticks_per_beat = place.ticksPerBeat;
        pos->beats_per_minute = place.beatsPerMinute;
        pos->bar_start_tick = (double) (place.bar - 1) * place.beatsPerBar * place.ticksPerBeat;
    }

    JackLibrary jack;
    std::atomic<jack_client_t*> client { nullptr }; // set and cleared here, read by `query`
    std::atomic<bool> gone { false };
    bool master = false, settingsRead = false, reported = false;

    // The timebase callback's own.
    bool placed = false;
    double quarters = 0.0;
    jack_nframes_t lastFrame = 0;
};

// Made with the processor; goes when the app shuts down, after its window, processor and device.
JackClock* standaloneClock()
{
    static auto* clock = new StandaloneJackClock();
    return clock;
}

// Set before the app starts, and so before it makes the processor.
const bool installed = (JackClock::standalone = &standaloneClock, true);
} // namespace
} // namespace kelvo
