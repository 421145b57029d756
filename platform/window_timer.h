#pragma once
// A window timer as the handlers use it: a period in milliseconds, 0 stops
// it, setting a period (re)starts it with the first tick one period later.
// Ticks run on the UI thread one at a time: a tick that arrives while the
// handler is still running (it may wait with events) is dropped.
#include <QObject>
#include <QTimer>
#include <functional>

namespace qv {

class WindowTimer : public QObject {
  Q_OBJECT
 public:
  // `name` is the timer's objectName (for example "时钟4").
  WindowTimer(const QString& name, QObject* parent = nullptr);

  void SetPeriod(int ms);
  int Period() const { return period_; }
  void SetHandler(std::function<void()> handler) { handler_ = std::move(handler); }

 signals:
  void ticked();

 private:
  void OnTimeout();

  QTimer timer_;
  int period_ = 0;
  bool inTick_ = false;
  std::function<void()> handler_;
};

// Handles every waiting window event before it returns.
void ProcessPendingEvents();

// Waits `ms` milliseconds while still handling window events.
void WaitWithEvents(int ms);

}  // namespace qv
