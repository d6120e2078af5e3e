#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace kelvo::content
{
/** Runs job(i) for i in [0, count) on `threads` threads. Jobs write only their own results, so the
    outcome does not depend on the number of threads or their timing. */
template <typename Job>
void parallelFor (size_t count, int threads, Job job)
{
    std::atomic<size_t> next { 0 };
    std::vector<std::thread> workers;
    for (int t = 0; t < std::max (1, threads); ++t)
        workers.emplace_back ([&] {
            for (auto i = next++; i < count; i = next++)
                job (i);
        });
    for (auto& w : workers)
        w.join();
}

} // namespace kelvo::content
