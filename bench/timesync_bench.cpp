// The clock correction: "[1].连接" through the running program to the local
// fake Daytime server until the reply is shown, and the longest wait of the
// window thread while a server accepts and sends nothing.
//
//   qv_bench_timesync [benchmark flags]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/startup.h"
#include "fakes/fake_daytime_server.h"
#include "platform/worker.h"
#include "timesync/time_sync_controller.h"
#include "timesync/time_sync_rules.h"
#include "ui/main_window.h"

#include "bench_program.h"
#include "event_gap.h"

namespace qv {
namespace {

// The program on a directory of its own, on the calculator's tab. Its clock
// is the read-only base: nothing here can set the machine's clock.
struct Program {
  Program() {
    ok = program.ShowOnTab("股票计算器+校时");
    QTest::qWait(100);
  }
  QString Status() const { return app->timeSync->Controls().status->text(); }
  bool Waiting() const {
    const QString s = Status();
    return s == QString::fromUtf8(kStatusConnecting) || s == QString::fromUtf8(kStatusConnected);
  }
  void SetServer(const std::string& address) {
    app->timeSync->Controls().server->setEditText(QString::fromStdString(address));
  }

  bench::BenchProgram program;
  std::unique_ptr<MainApplication>& app = program.app;
  bool ok = false;
};

void BM_ConnectAndReply(benchmark::State& state) {
  FakeDaytimeServer server;
  server.SetOffset(std::chrono::seconds(-3));
  Program program;
  if (!program.ok) state.SkipWithError("no window");
  program.SetServer(server.Address());
  bool shown = true;
  for (auto _ : state) {
    program.app->timeSync->ConnectTimeServer();
    QEventLoop loop;
    while (program.Waiting()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    shown = shown && program.Status().startsWith(QStringLiteral("网络延时："));
  }
  if (!shown) state.SkipWithError(qPrintable(QStringLiteral("not shown: ") + program.Status()));
}
BENCHMARK(BM_ConnectAndReply)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_WindowThreadDuringStall(benchmark::State& state) {
  FakeDaytimeServer server;
  server.SetStall(true);
  Program program;
  if (!program.ok) state.SkipWithError("no window");
  program.SetServer(server.Address());
  program.app->timeSync->SetTimeouts(2000, 300);
  double worst = 0;
  for (auto _ : state) {
    program.app->timeSync->ConnectTimeServer();
    worst = std::max(worst, bench::RunEventLoopUntil([&] { return !program.Waiting(); }).longestMs);
  }
  state.counters["longest_gap_ms"] = worst;
  if (program.Status() != QString::fromUtf8(kStatusNoReply)) state.SkipWithError("no time-out");
}
BENCHMARK(BM_WindowThreadDuringStall)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qv
