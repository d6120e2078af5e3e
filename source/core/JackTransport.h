#pragma once

#include "core/JackPosition.h"

#include <atomic>

namespace kelvo
{
/** The play head the standalone app's processor reads while it follows the JACK transport: each
    call asks the JACK client for the transport's position of the current cycle (a real-time safe
    query) and maps it (positionFromJack). No position while not following or without a client,
    so the processor runs on its own clock then. While the app is the timebase master the bar and
    beat are its own, so the position gives no tempo: the app's own stands.

    `getPosition` and `setOwnTempo` on the audio thread; the rest on the message thread. Nothing
    allocates or locks. */
class JackTransport : public juce::AudioPlayHead
{
public:
    /** Fills `out` with the transport's position; false when there is none. Real-time safe. */
    using Query = bool (*) (void* client, JackPosition& out) noexcept;

    /** Sets the client to ask (null: none). A client may only go away once this has been set to
        null and no audio block can be reading it. */
    void connect (Query query, void* client) noexcept;

    enum class Mode { off, follow, master };
    void setMode (Mode m) noexcept { mode = m; }
    Mode getMode() const noexcept { return mode.load(); }

    /** Audio thread, before getPosition: the processor's own tempo (quarter notes per minute),
        used without a master and published while the app is the master. */
    void setOwnTempo (double bpm, double sampleRate) noexcept;
    double ownTempo() const noexcept { return tempo.load(); }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    std::atomic<Query> query { nullptr };
    std::atomic<void*> client { nullptr };
    std::atomic<Mode> mode { Mode::off };
    std::atomic<double> tempo { 124.0 }, rate { 48000.0 };
};

/** The standalone app's JACK clock: its transport play head and the user's choice, which the app
    keeps with its own settings. Made by a file of the app's own target (`standalone`, null in the
    plug-ins). Message thread. */
class JackClock
{
public:
    virtual ~JackClock() = default;

    /** True while the app plays through a JACK server: the clock menu offers the JACK modes. */
    virtual bool onJack() const = 0;

    /** The user's choice; it takes effect whenever the app runs on JACK. */
    virtual void choose (JackTransport::Mode mode) = 0;
    JackTransport::Mode chosen() const noexcept { return transport.getMode(); }

    JackTransport transport;

    static inline JackClock* (*standalone)() = nullptr;
};

} // namespace kelvo
