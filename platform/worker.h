#pragma once
// Short-lived worker threads: started for one job, never joined by the caller.
#include <chrono>
#include <functional>

namespace qv {

// Runs `job` on a new thread; the caller does not wait for it.
void StartWorker(std::function<void()> job);

// Number of workers still running.
int RunningWorkers();

// True once ShutdownWorkers has begun: long operations (HTTP transfers) end early.
bool WorkersShuttingDown();

// Asks running workers to end and waits up to `timeout` for them. True when
// none is left; false means the process should end without running static
// destructors (std::_Exit) because a worker still runs.
bool ShutdownWorkers(std::chrono::milliseconds timeout);

namespace detail {
// Clears the shutting-down state so that a test can start workers again.
void ResetWorkerShutdownForTests();
}  // namespace detail

}  // namespace qv
