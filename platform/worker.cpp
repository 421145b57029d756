#include "platform/worker.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace qv {
namespace {

struct WorkerState {
  std::mutex mutex;
  std::condition_variable idle;
  int running = 0;
  std::atomic<bool> shuttingDown{false};
};

// Never destroyed: detached workers may still finish after static destructors ran.
WorkerState& State() {
  static WorkerState* state = new WorkerState;
  return *state;
}

void WorkerEnded() {
  WorkerState& s = State();
  std::lock_guard lock(s.mutex);
  if (--s.running == 0) s.idle.notify_all();
}

}  // namespace

void StartWorker(std::function<void()> job) {
  WorkerState& s = State();
  {
    std::lock_guard lock(s.mutex);
    ++s.running;
  }
  try {
    std::thread([job = std::move(job)]() mutable {
      try {
        if (job) job();
      } catch (...) {
        // A failed job ends its worker quietly.
      }
      job = nullptr;  // release captures before the worker counts as ended
      WorkerEnded();
    }).detach();
  } catch (const std::system_error&) {
    WorkerEnded();  // no thread could be created; the job is dropped
  }
}

int RunningWorkers() {
  WorkerState& s = State();
  std::lock_guard lock(s.mutex);
  return s.running;
}

bool WorkersShuttingDown() { return State().shuttingDown.load(std::memory_order_acquire); }

bool ShutdownWorkers(std::chrono::milliseconds timeout) {
  WorkerState& s = State();
  s.shuttingDown.store(true, std::memory_order_release);
  std::unique_lock lock(s.mutex);
  return s.idle.wait_for(lock, timeout, [&] { return s.running == 0; });
}

namespace detail {
void ResetWorkerShutdownForTests() { State().shuttingDown.store(false, std::memory_order_release); }
}  // namespace detail

}  // namespace qv
