// Window timers and waiting with events.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <ctime>

#include "platform/window_timer.h"

namespace qv {
namespace {

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

TEST(WindowTimerTest, FirstTickOnePeriodAfterEachStartAndZeroStops) {
  WindowTimer timer("时钟4");
  EXPECT_EQ(timer.objectName(), "时钟4");
  QElapsedTimer clock;
  qint64 firstTickAt = -1;
  int ticks = 0, signals_ = 0;
  timer.SetHandler([&] {
    if (ticks++ == 0) firstTickAt = clock.elapsed();
  });
  QObject::connect(&timer, &WindowTimer::ticked, [&] { ++signals_; });

  clock.start();
  timer.SetPeriod(300);
  QTest::qWait(150);
  timer.SetPeriod(300);  // restart: the first tick moves to 300 ms from here
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 5000));
  EXPECT_GE(firstTickAt, 445);
  EXPECT_EQ(timer.Period(), 300);

  timer.SetPeriod(0);
  EXPECT_EQ(timer.Period(), 0);
  const int stoppedAt = ticks;
  QTest::qWait(700);
  EXPECT_EQ(ticks, stoppedAt);
  EXPECT_EQ(signals_, ticks);  // each tick runs the handler, then signals
}

TEST(WindowTimerTest, HandlerWaitingWithEventsGetsNoReentrantTick) {
  WindowTimer timer("时钟_实时行情");
  int depth = 0, maxDepth = 0, ticks = 0;
  bool otherEventsHandled = false;
  timer.SetHandler([&] {
    maxDepth = std::max(maxDepth, ++depth);
    ++ticks;
    timer.SetPeriod(20);  // restarted from inside: the new period runs out during the wait
    QTimer::singleShot(10, [&] { otherEventsHandled = true; });
    WaitWithEvents(200);
    --depth;
  });
  timer.SetPeriod(20);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
  timer.SetPeriod(0);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_TRUE(otherEventsHandled);
}

TEST(WindowTimerTest, HandlerThatStopsItsTimerGetsNoFurtherTicks) {
  WindowTimer timer("时钟1");
  int ticks = 0;
  timer.SetHandler([&] {
    timer.SetPeriod(0);
    ++ticks;
  });
  timer.SetPeriod(30);
  QTest::qWait(400);
  EXPECT_EQ(ticks, 1);
}

TEST(WaitWithEventsTest, WaitsTheTimeHandlingEventsWithoutSpinning) {
  bool handled = false;
  QTimer::singleShot(50, [&] { handled = true; });
  QElapsedTimer clock;
  clock.start();
  const double cpuBefore = ThreadCpuMs();
  WaitWithEvents(400);
  const double cpuUsed = ThreadCpuMs() - cpuBefore;
  EXPECT_GE(clock.elapsed(), 400);
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_TRUE(handled);
  EXPECT_LT(cpuUsed, 200.0);  // a busy loop would use about all of the 400 ms
}

TEST(WaitWithEventsTest, ProcessPendingEventsHandlesWhatIsQueued) {
  int handled = 0;
  QObject context;
  for (int i = 0; i < 5; ++i)
    QMetaObject::invokeMethod(&context, [&] { ++handled; }, Qt::QueuedConnection);
  ProcessPendingEvents();
  EXPECT_EQ(handled, 5);
}

}  // namespace
}  // namespace qv
