#pragma once

#include <JuceHeaders.h>

#include <functional>
#include <memory>
#include <mutex>

namespace kelvo
{
/** Calls a function on the message thread at a steady rate, and can be stopped or destroyed from
    any thread: once `stop` returns, no call is running and none will start.

    A plain juce::Timer keeps that promise only on the message thread. Hosts such as LV2 ones
    create and destroy plug-in instances on a thread of their own while JUCE's message thread
    runs the timers, so a processor stopping its timer there could be freed mid-callback. */
class MessagePulse
{
public:
    explicit MessagePulse (std::function<void()> tick);
    ~MessagePulse();
    MessagePulse (const MessagePulse&) = delete;
    MessagePulse& operator= (const MessagePulse&) = delete;

    void start (int hz);
    /** Stops for good: waits for a call in progress to finish, and no further call follows. */
    void stop();

private:
    struct State
    {
        std::mutex lock;
        std::function<void()> tick;
    };
    class Beat;

    std::shared_ptr<State> state;
    Beat* beat;
};

} // namespace kelvo
