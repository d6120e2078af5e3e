#pragma once

#include <functional>

namespace kelvo
{
/** Runs task (0) to task (count - 1) on a few worker threads (the caller's thread among them) and
    returns when all are done. Tasks must be independent; the first exception a task throws is
    rethrown here once every task has finished. */
void parallelFor (size_t count, const std::function<void (size_t)>& task);

} // namespace kelvo
