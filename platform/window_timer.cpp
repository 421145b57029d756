#include "platform/window_timer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <thread>

#include "platform/ui_dispatch.h"

namespace qv {

WindowTimer::WindowTimer(const QString& name, QObject* parent) : QObject(parent), timer_(this) {
  setObjectName(name);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &WindowTimer::OnTimeout);
}

void WindowTimer::SetPeriod(int ms) {
  period_ = ms > 0 ? ms : 0;
  if (period_ == 0) {
    timer_.stop();
  } else {
    timer_.start(period_);  // restarts: the first tick comes one period from now
  }
}

void WindowTimer::OnTimeout() {
  if (inTick_) return;  // the handler is still running (waiting with events)
  QPointer<WindowTimer> self(this);
  inTick_ = true;
  try {
    if (handler_) handler_();
  } catch (...) {
    // No exception leaves a timer handler.
  }
  if (!self) return;  // the handler deleted its own timer
  emit ticked();
  if (self) inTick_ = false;
}

void ProcessPendingEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitWithEvents(int ms) {
  if (!IsUiThread()) {
    // A worker has no window events to handle.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  QDeadlineTimer deadline(ms > 0 ? ms : 0, Qt::PreciseTimer);
  QEventLoop loop;
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
  ProcessPendingEvents();
  for (qint64 left = deadline.remainingTime(); left > 0; left = deadline.remainingTime()) {
    wake.start(static_cast<int>(left));
    loop.exec();
  }
}

}  // namespace qv
