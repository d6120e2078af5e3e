#pragma once

#include <JuceHeaders.h>

namespace kelvo
{
/** Keeps the message thread between messages while a plug-in instance's parameters are built or
    taken down on another thread.

    The parameter state's own timer runs on the message thread and walks every parameter, and
    JUCE starts it before the parameters are added; a host thread building or destroying an
    instance (LV2 hosts do, with JUCE's own message thread running) would race it. Taken only
    inside a plug-in wrapper. Should the message thread not answer within two seconds (a host
    whose message thread waits for the very thread building the instance), it goes on without. */
class MessageThreadHold
{
public:
    /** Takes the hold at once when `inWrapper`; otherwise it is never taken. */
    explicit MessageThreadHold (bool inWrapper) : wanted (inWrapper) { take(); }
    ~MessageThreadHold() { release(); }
    MessageThreadHold (const MessageThreadHold&) = delete;
    MessageThreadHold& operator= (const MessageThreadHold&) = delete;

    /** Waits until the message thread is between messages, then holds it there; does nothing on
        the message thread itself or without a message manager. */
    void take();

    void release();

private:
    const bool wanted;
    bool held = false;
    juce::MessageManager::Lock lock;
};

} // namespace kelvo
