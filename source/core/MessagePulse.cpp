#include "MessagePulse.h"

namespace kelvo
{
/** The juce::Timer itself. It touches nothing of its own once the call has begun, and it is
    deleted only on the message thread, where no timer callback can be between being chosen and
    being called. */
class MessagePulse::Beat : public juce::Timer
{
public:
    explicit Beat (std::shared_ptr<State> s) : state (std::move (s)) {}

    void timerCallback() override
    {
        const auto s = state; // keeps the state alive should the owner go during the call
        const std::lock_guard<std::mutex> guard (s->lock);
        if (s->tick)
            s->tick();
    }

private:
    std::shared_ptr<State> state;
};

MessagePulse::MessagePulse (std::function<void()> tick)
    : state (std::make_shared<State>()), beat (new Beat (state))
{
    state->tick = std::move (tick);
}

MessagePulse::~MessagePulse()
{
    stop();

    // Off the message thread the message loop may already hold this timer, chosen to be called
    // next: it stays alive (and silent) until the loop has moved on.
    auto* const mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->isThisTheMessageThread())
    {
        delete beat;
        return;
    }
    beat->stopTimer();
    auto* const b = beat;
    if (! juce::MessageManager::callAsync ([b] { delete b; }))
        delete b; // the loop has stopped: nothing can call the timer any more
}

void MessagePulse::start (int hz)
{
    beat->startTimerHz (hz);
}

void MessagePulse::stop()
{
    const std::lock_guard<std::mutex> guard (state->lock);
    state->tick = nullptr;
}

} // namespace kelvo
