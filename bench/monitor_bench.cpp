// The monitor: one tick of four enabled slots against the local fake quote
// service answering each request after 200 ms, through the running program
// with the tab "多股监盘" in view. The window thread runs a 1 ms timer
// meanwhile; the longest gap between its ticks and the tick's duration are
// reported (the tick reads the slots one after another: 4 x 200 ms).
//
//   qv_bench_monitor [benchmark flags]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "app/startup.h"
#include "common/encoding.h"
#include "fakes/fake_http_server.h"
#include "fakes/market_sim.h"
#include "monitor/monitor_controller.h"
#include "monitor/monitor_state.h"
#include "monitor/monitor_tab.h"
#include "platform/window_timer.h"
#include "platform/worker.h"
#include "ui/main_window.h"

#include "bench_program.h"
#include "event_gap.h"

namespace qv {
namespace {

constexpr int kLatencyMs = 200;
const char* const kCodes[] = {"sh600000", "sz000002", "sh601398", "sh000001"};

// state.range(0): 1 when every slot's alert fires in each tick (record
// lines, pop-up), 0 when no rule is set.
void BM_MonitorTickFourSlots(benchmark::State& state) {
  const bool alerts = state.range(0) != 0;
  FakeHttpServer server;
  MarketSimulator market(20150403);
  market.Attach(server);
  // Message boxes are answered without asking; the alerts' pop-up is shown, no sound.
  bench::BenchProgram program(
      {{"lvdlq.ini", EncodeGb18030("[hosts]\r\nquote=" + server.host() + "\r\nupdate=" +
                                   server.host() + "\r\n[alter]\r\n播放提示音=0\r\n")}});
  std::unique_ptr<MainApplication>& app = program.app;
  app->window->Timer(QStringLiteral("时钟4"))->SetPeriod(0);  // only the ticks of this benchmark
  if (!program.ShowOnTab("多股监盘")) state.SkipWithError("no window");
  MonitorController& monitor = *app->monitor;
  const MonitorTabControls& c = monitor.Controls();
  for (int n = 1; n <= 4; ++n) {
    const MonitorSlotControls& s = c.slot[n - 1];
    s.enable->setChecked(true);
    monitor.EnableSlot(n);
    s.code->setText(QString::fromUtf8(kCodes[n - 1]));
    if (alerts) {
      s.alert->setChecked(true);
      monitor.ToggleAlert(n);
      s.threshold->setText(QStringLiteral("0.01"));
    }
  }
  QTest::qWait(300);  // the tab's first paint and the start-up timers are not part of a tick
  server.SetLatency(std::chrono::milliseconds(kLatencyMs));

  double worstGap = 0;
  double tickMs = 0;
  double slowestTickMs = 0;
  for (auto _ : state) {
    if (alerts) app->monitorState->AlertLatch.fill(0);  // armed again, as "启动" does
    qint64 elapsed = 0;
    monitor.MonitorTick();
    const bench::EventGap tick = bench::RunEventLoopUntil([&] { return monitor.Idle(); });
    elapsed = tick.elapsedNs;
    worstGap = std::max(worstGap, tick.longestMs);
    tickMs += elapsed / 1e6;
    slowestTickMs = std::max(slowestTickMs, elapsed / 1e6);
  }
  server.SetLatency(std::chrono::milliseconds(0));
  if (c.slot[3].name->text() == QStringLiteral("股票名称")) state.SkipWithError("slot 4 not read");
  state.counters["longest_gap_ms"] = worstGap;
  state.counters["tick_ms"] = tickMs / static_cast<double>(state.iterations());
  state.counters["slowest_tick_ms"] = slowestTickMs;
  state.counters["tick_limit_ms"] = 1.1 * 4 * kLatencyMs;
  app.reset();
}

// What the tab costs the start-up: its controls created and placed on a
// hidden page (nothing is measured until the tab is shown).
void BM_BuildMonitorTab(benchmark::State& state) {
  for (auto _ : state) {
    QWidget page;
    page.resize(826, 580);
    benchmark::DoNotOptimize(BuildMonitorTab(&page).record);
  }
}
BENCHMARK(BM_BuildMonitorTab)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MonitorTickFourSlots)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace qv
