#pragma once
// Hands work from a worker thread to the UI thread.
#include <QObject>
#include <QPointer>
#include <functional>

namespace qv {

// True on the thread that runs the QApplication.
bool IsUiThread();

// Queues `fn` to run on the UI thread in the context of `receiver`. Calls
// from one thread run in the order they were posted. If `receiver` is gone
// by then, `fn` is dropped, so a closed window is never written to.
void PostToUi(QObject* receiver, std::function<void()> fn);

// Runs `fn` on the UI thread and waits for it (directly when already there).
// Returns false without running it when `receiver` is gone or the
// application is shutting down.
bool RunOnUiAndWait(QObject* receiver, std::function<void()> fn);

namespace detail {
void PostToUiIf(std::function<bool()> alive, std::function<void()> fn);
bool RunOnUiAndWaitIf(std::function<bool()> alive, std::function<void()> fn);
}  // namespace detail

// The same for a receiver held by a QPointer taken on the UI thread: a worker
// may pass it even while the receiver is being deleted.
template <typename T>
void PostToUi(const QPointer<T>& receiver, std::function<void()> fn) {
  detail::PostToUiIf([receiver] { return !receiver.isNull(); }, std::move(fn));
}
template <typename T>
bool RunOnUiAndWait(const QPointer<T>& receiver, std::function<void()> fn) {
  return detail::RunOnUiAndWaitIf([receiver] { return !receiver.isNull(); }, std::move(fn));
}

}  // namespace qv
