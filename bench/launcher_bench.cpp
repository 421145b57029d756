// The launcher's icon view: rebuilding it from 200 entries with the icons
// cached, and the tab's first opening, when the icons are looked up.
//
//   qv_bench_launcher [benchmark flags]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QTabWidget>
#include <memory>
#include <string>

#include "common/encoding.h"
#include "launcher/launcher_controller.h"
#include "ui/main_window.h"

#include "bench_program.h"

namespace {

constexpr int kEntries = 200;

// Programs with desktop entries on Debian, and programs without an icon.
std::string LauncherFile() {
  const char* known[] = {"/usr/bin/vim", "/usr/bin/python3.11", "/usr/bin/display-im6.q16"};
  std::string text;
  for (int i = 0; i < kEntries; ++i) {
    if (i > 0) text += "\r\n";
    const std::string path = i % 4 == 3 ? "/opt/券商/交易" + std::to_string(i) + ".exe"
                                        : known[i % 3];
    text += "交易软件" + std::to_string(i) + "|" + path;
  }
  return text;
}

struct Program {
  // Opens the tab: the first opening looks the icons up.
  void ShowTab() {
    qv::MainWindow& window = program.Window();
    window.Tabs()->setCurrentIndex(window.FindTabByName(QStringLiteral("我的软件")));
    window.show();
    QApplication::processEvents();
  }
  QListWidget* View() { return app->launcher->Controls().list; }

  qv::bench::BenchProgram program{{{"desktop.data", qv::EncodeGb18030(LauncherFile())}}};
  std::unique_ptr<qv::MainApplication>& app = program.app;
};

void BM_RefreshLauncherView200(benchmark::State& state) {
  Program p;
  p.ShowTab();
  for (auto _ : state) {
    p.app->launcher->RefreshLauncherView();
    p.View()->doItemsLayout();
    p.View()->viewport()->repaint();
  }
  state.counters["items"] = p.View()->count();
}
BENCHMARK(BM_RefreshLauncherView200)->Unit(benchmark::kMillisecond);

void BM_FirstOpeningOfTheTab(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto p = std::make_unique<Program>();
    state.ResumeTiming();
    p->ShowTab();
    p->View()->doItemsLayout();
    p->View()->viewport()->repaint();
    state.PauseTiming();
    p.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstOpeningOfTheTab)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
