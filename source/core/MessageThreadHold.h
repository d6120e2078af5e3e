#pragma once

#include <JuceHeaders.h>

#include <optional>

namespace kelvo
{
/** Keeps the message thread between messages while a plug-in instance's parameters are built or
    taken down on another thread.

    The parameter state's own timer runs on the message thread and walks every parameter, and
    JUCE starts it before the parameters are added; a host thread building or destroying an
    instance (LV2 hosts do, with JUCE's own message thread running) would race it. Taken only
    inside a plug-in wrapper, whose message thread never waits for the host's threads. */
class MessageThreadHold
{
public:
    /** Takes the hold at once when `inWrapper`; otherwise it is never taken. */
    explicit MessageThreadHold (bool inWrapper) : wanted (inWrapper) { take(); }

    /** Waits until the message thread is between messages, then holds it there; does nothing
        on the message thread itself or without a message manager. */
    void take()
    {
        auto* const mm = juce::MessageManager::getInstanceWithoutCreating();
        if (! wanted || lock || mm == nullptr || mm->isThisTheMessageThread() || mm->currentThreadHasLockedMessageManager())
            return;
        lock.emplace();
    }

    void release() { lock.reset(); }

private:
    const bool wanted;
    std::optional<juce::MessageManagerLock> lock;
};

} // namespace kelvo
