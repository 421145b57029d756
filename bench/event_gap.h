#pragma once
// The window thread's responsiveness while work runs: the event loop runs
// with a 1 ms timer until `done`, and the longest gap between two of its
// ticks is what a user would feel as a freeze.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace qv::bench {

struct EventGap {
  double longestMs = 0;  // longest gap between two ticks
  qint64 elapsedNs = 0;  // from the timer's start until `done`
};

// `start` runs once the timer is armed (the work to measure); `done` is
// asked at every tick.
inline EventGap RunEventLoopUntil(const std::function<bool()>& done,
                                  const std::function<void()>& start = {}) {
  QEventLoop loop;
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 gap = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    gap = std::max(gap, now - last);
    last = now;
    if (done()) loop.quit();
  });
  clock.start();
  ticker.start(1);
  if (start) start();
  loop.exec();
  return {gap / 1e6, clock.nsecsElapsed()};
}

}  // namespace qv::bench
