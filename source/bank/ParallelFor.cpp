/*
 * Hands out task indices from one shared atomic counter, so a thread that gets a short task simply
 * takes the next one. The helpers use state on this call's stack, so every helper is joined before
 * a stored exception is rethrown.
 */
#include "ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kelvo
{
void parallelFor (size_t count, const std::function<void (size_t)>& task)
{
    std::atomic<size_t> next { 0 };
    std::exception_ptr failure;
    std::mutex failureLock;

    const auto work = [&]
    {
        for (auto i = next++; i < count; i = next++)
        {
            try
            {
                task (i);
            }
            catch (...)
            {
                const std::lock_guard<std::mutex> lock (failureLock);
                if (failure == nullptr)
                    failure = std::current_exception();
            }
        }
    };

    const auto cores = (size_t) std::max (1u, std::thread::hardware_concurrency());
    // The test keeps a count of 0 from wrapping to a huge number; 8 cores and 3 tasks give 2
    // helpers.
    const auto helpers = std::min (cores, count) > 0 ? std::min (cores, count) - 1 : 0;

    std::vector<std::thread> threads;
    // Growing the vector later could fail while it holds running threads, and destroying those
    // unjoined ends the program.
    threads.reserve (helpers);
    for (size_t i = 0; i < helpers; ++i)
    {
        try
        {
            threads.emplace_back (work);
        }
        catch (const std::system_error&)
        {
            break; // no more threads: the ones running (and this one) do the rest
        }
    }

    work();
    for (auto& thread : threads)
        thread.join();

    if (failure != nullptr)
        std::rethrow_exception (failure);
}

} // namespace kelvo
