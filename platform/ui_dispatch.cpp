#include "platform/ui_dispatch.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/worker.h"

namespace qv {
namespace {

// Posting is gated so that nothing is queued to an application that is
// being destroyed; workers may outlive it.
std::mutex g_gate;
bool g_appAlive = false;             // guarded by g_gate
std::atomic<bool> g_quitting{false};  // the event loop has ended

void OnAppGone() {
  std::lock_guard lock(g_gate);
  g_appAlive = false;
}

void OnAppStarted() {
  {
    std::lock_guard lock(g_gate);
    g_appAlive = true;
  }
  g_quitting = false;
  qAddPostRoutine(&OnAppGone);
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                   [] { g_quitting = true; });
}
Q_COREAPP_STARTUP_FUNCTION(OnAppStarted)

void RunGuarded(const std::function<void()>& fn) {
  try {
    fn();
  } catch (...) {
    // No exception leaves a UI-thread call.
  }
}

// Queues `call` on the UI thread; false when there is no application to run it.
bool Queue(std::function<void()> call) {
  std::lock_guard lock(g_gate);
  QCoreApplication* app = QCoreApplication::instance();
  if (!g_appAlive || !app) return false;
  return QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

bool UiUnreachable() {
  if (g_quitting || WorkersShuttingDown()) return true;
  std::lock_guard lock(g_gate);
  return !g_appAlive;
}

}  // namespace

bool IsUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void PostToUi(QObject* receiver, std::function<void()> fn) {
  if (!receiver) return;
  QPointer<QObject> guard(receiver);
  detail::PostToUiIf([guard] { return !guard.isNull(); }, std::move(fn));
}

bool RunOnUiAndWait(QObject* receiver, std::function<void()> fn) {
  if (!receiver) return false;
  QPointer<QObject> guard(receiver);
  return detail::RunOnUiAndWaitIf([guard] { return !guard.isNull(); }, std::move(fn));
}

namespace detail {

void PostToUiIf(std::function<bool()> alive, std::function<void()> fn) {
  Queue([alive = std::move(alive), fn = std::move(fn)] {
    if (alive()) RunGuarded(fn);
  });
}

bool RunOnUiAndWaitIf(std::function<bool()> alive, std::function<void()> fn) {
  if (IsUiThread()) {
    if (!alive()) return false;
    RunGuarded(fn);
    return true;
  }
  if (UiUnreachable()) return false;

  enum class Stage { Queued, Running, Done, Abandoned };
  struct Call {
    std::mutex mutex;
    std::condition_variable done;
    Stage stage = Stage::Queued;
    bool ran = false;
  };
  auto call = std::make_shared<Call>();

  const bool queued = Queue([call, alive = std::move(alive), fn = std::move(fn)] {
    {
      std::lock_guard lock(call->mutex);
      if (call->stage == Stage::Abandoned) return;
      if (!alive()) {
        call->stage = Stage::Done;
        call->done.notify_all();
        return;
      }
      call->stage = Stage::Running;
    }
    RunGuarded(fn);
    std::lock_guard lock(call->mutex);
    call->stage = Stage::Done;
    call->ran = true;
    call->done.notify_all();
  });
  if (!queued) return false;

  // Wait without a deadline while the UI thread can still get to the call;
  // give up on a call it has not started once it no longer can.
  std::unique_lock lock(call->mutex);
  while (call->stage != Stage::Done) {
    call->done.wait_for(lock, std::chrono::milliseconds(50));
    if (call->stage == Stage::Queued && UiUnreachable()) {
      call->stage = Stage::Abandoned;
      return false;
    }
  }
  return call->ran;
}

}  // namespace detail
}  // namespace qv
