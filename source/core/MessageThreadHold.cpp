/*
 * Holds JUCE's message thread by trying its lock, while a helper thread calls the attempt off
 * after two seconds so that a silent message thread cannot block the caller for good.
 */
#include "MessageThreadHold.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kelvo
{
void MessageThreadHold::take()
{
    auto* const mm = juce::MessageManager::getInstanceWithoutCreating();
    if (! wanted || held || mm == nullptr || mm->isThisTheMessageThread() || mm->currentThreadHasLockedMessageManager())
        return;

    // The lock waits until the message thread answers or is told to stop waiting.
    std::mutex m;
    std::condition_variable answered;
    bool done = false;
    std::thread watch ([&]
    {
        std::unique_lock<std::mutex> guard (m);
        if (! answered.wait_for (guard, std::chrono::seconds (2), [&] { return done; }))
            lock.abort();
    });
    held = lock.tryEnter();
    {
        // Set under the mutex, so the watcher cannot miss the change between its check and its
        // sleep, which would make the join last the full two seconds.
        const std::lock_guard<std::mutex> guard (m);
        done = true;
    }
    answered.notify_all();
    watch.join();
}

void MessageThreadHold::release()
{
    if (held)
        lock.exit();
    held = false;
}

} // namespace kelvo
