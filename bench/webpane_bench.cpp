// The web panes' first opening: "【点击】后打开level2" in the running program
// until its page from the local site has loaded in the pane (the browser
// module loaded, the engine started, the page fetched and laid out), then
// the second pane's page with the engine already running. The engine
// starts once per process, so each run measures one first opening: run the
// program several times for a spread.
//
//   QT_QPA_PLATFORM=xcb xvfb-run -a qv_bench_webpane [benchmark flags]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "common/encoding.h"
#include "fakes/fake_http_server.h"
#include "fakes/market_sim.h"
#include "ui/main_window.h"
#include "ui/web_pane.h"

#include "bench_program.h"

namespace qv {
namespace {

// Clicks `button` and runs the event loop until the pane's view has loaded
// `url`; the milliseconds from the click, or -1 after 30 s. The click makes
// the view and starts the load, whose end is signalled later.
double OpenPage(MainWindow& window, const char* button, WebPane* pane, const QString& url) {
  QEventLoop loop;
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  QElapsedTimer clock;
  clock.start();
  window.findChild<QPushButton*>(QString::fromUtf8(button))->click();
  QWidget* view = pane->Browser();
  if (!view) return -1;
  QObject::connect(view, SIGNAL(loadFinished(bool)), &loop, SLOT(quit()));
  loop.exec();
  const double ms = clock.nsecsElapsed() / 1e6;
  QObject::disconnect(view, SIGNAL(loadFinished(bool)), &loop, SLOT(quit()));
  return view->property("url").toUrl() == QUrl(url) ? ms : -1;
}

void BM_WebPaneFirstOpening(benchmark::State& state) {
  FakeHttpServer site;
  MarketSimulator market(20150403);
  market.Attach(site);
  bench::BenchProgram program({{"lvdlq.ini", EncodeGb18030("[hosts]\r\nquote=" + site.host() +
                                                           "\r\nupdate=" + site.host() +
                                                           "\r\nsite=" + site.host() + "\r\n")}});
  MainWindow& window = program.Window();
  if (!program.ShowOnTab("实时ddx")) state.SkipWithError("no window");
  QTest::qWait(300);  // the start-up's own work is not part of the opening

  double firstMs = -1;
  double secondMs = -1;
  for (auto _ : state) {
    firstMs = OpenPage(window, "按钮2", window.DdxPane(),
                       QString::fromStdString(site.Url("/toolddx.htm")));
    window.Tabs()->setCurrentIndex(1);
    secondMs = OpenPage(window, "按钮_大智慧flash", window.FlashPane(),
                        QString::fromStdString(site.Url("/dzh.htm")));
    state.SetIterationTime(firstMs / 1000);
  }
  if (firstMs < 0 || secondMs < 0) state.SkipWithError("a page did not load in its pane");
  state.counters["first_opening_ms"] = firstMs;
  state.counters["second_pane_ms"] = secondMs;
  state.counters["limit_ms"] = 1500;
  program.app.reset();
}
BENCHMARK(BM_WebPaneFirstOpening)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
}  // namespace qv
