// The watch list: a refresh pass of 200 stocks against the local fake quote
// service beside 200 plain HTTP GETs to it, the longest wait of the window
// thread during a pass, the grid rewrite of 200 rows, and the list file.
//
//   qv_bench_watchlist [benchmark flags]
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QApplication>
#include <QTabWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/app_context.h"
#include "platform/qt_paths.h"
#include "platform/shell_services.h"
#include "app/startup.h"
#include "common/encoding.h"
#include "common/file_io.h"
#include "fakes/fake_http_server.h"
#include "fakes/market_sim.h"
#include "platform/curl_http_client.h"
#include "platform/dialogs.h"
#include "platform/worker.h"
#include "ui/main_window.h"
#include "watchlist/watch_grid.h"
#include "watchlist/watch_grid_ops.h"
#include "watchlist/watch_list_controller.h"
#include "watchlist/watch_list_file.h"

#include "bench_program.h"
#include "event_gap.h"

namespace qv {
namespace {

// The longest gap of the window thread's event loop until `done`, in
// milliseconds; `elapsedNs` gets the time that took.
double LongestGap(const std::function<bool()>& done, qint64* elapsedNs) {
  const bench::EventGap g = bench::RunEventLoopUntil(done);
  *elapsedNs = g.elapsedNs;
  return g.longestMs;
}

constexpr int kStocks = 200;

std::vector<std::string> Codes() {
  std::vector<std::string> codes;
  for (int i = 0; i < kStocks; ++i) {
    codes.push_back((i % 2 ? "sh" : "sz") + std::to_string(600000 + i));
  }
  return codes;
}

WatchEntry Holding(const std::string& code, int i) {
  WatchEntry e;
  e.Code = code;
  e.Name = "股票名称";
  e.EntryPrice = std::to_string(10 + i % 7) + ".25";
  e.ShareCount = std::to_string(100 * (1 + i % 20));
  e.BuyReason = "长期持有，等待分红";
  return e;
}

void Fill(WatchList& list) {
  WatchListChange change(list);
  change.Entries().clear();
  const std::vector<std::string> codes = Codes();
  for (int i = 0; i < kStocks; ++i) change.Entries().push_back(Holding(codes[i], i));
}

// The market simulator behind the project's fake HTTP server.
struct FakeService {
  FakeService() { market.Attach(server); }
  FakeHttpServer server;
  MarketSimulator market{7};
  std::string Host() const { return server.host(); }
};

// The same answers from a server that sends each answer without waiting
// for the client's acknowledgement of the headers.
struct NoDelayService {
  NoDelayService() {
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(100000);
    server.Get(R"(/list=.*)", [this](const httplib::Request& req, httplib::Response& res) {
      res.set_content(market.Answer(req.path), "application/javascript; charset=GB18030");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~NoDelayService() {
    server.stop();
    thread.join();
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port); }
  httplib::Server server;
  MarketSimulator market{7};
  int port = 0;
  std::thread thread;
};

template <class Service>
void BM_PlainGets(benchmark::State& state) {
  Service service;
  CurlHttpClient http;
  const std::vector<std::string> codes = Codes();
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& code : codes) {
      bytes += http.Get("http://" + service.Host() + "/list=" + code,
                        {"Referer: https://finance.sina.com.cn/"}).size();
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kStocks);
}

template <class Service>
void BM_RefreshPass(benchmark::State& state) {
  Service service;
  CurlHttpClient http;
  WatchList list;
  Fill(list);
  const std::string host = service.Host();
  int completed = 0;
  for (auto _ : state) {
    completed += list.RunRefreshPass([&](const std::string& code, QuoteRecord& quote) {
      return FetchQuote(http, host, code, quote);
    }) ? 1 : 0;
  }
  if (completed != state.iterations()) state.SkipWithError("a pass did not complete");
  if (list.Snapshot().back().Last.empty()) state.SkipWithError("no quote arrived");
  state.SetItemsProcessed(state.iterations() * kStocks);
}

BENCHMARK_TEMPLATE(BM_PlainGets, NoDelayService)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_TEMPLATE(BM_RefreshPass, NoDelayService)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_TEMPLATE(BM_PlainGets, FakeService)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_TEMPLATE(BM_RefreshPass, FakeService)->Unit(benchmark::kMillisecond)->Iterations(2);

// A whole refresh pass through the running program: the window thread runs
// a 1 ms timer, and the longest gap between its ticks is reported.
template <class Service>
void BM_WindowThreadDuringPass(benchmark::State& state) {
  Service service;
  WatchList scratch;
  Fill(scratch);
  bench::BenchProgram program(
      {{"zxg.data", FormatWatchListFile(scratch.Snapshot())},
       {"lvdlq.ini", EncodeGb18030("[hosts]\r\nquote=" + service.Host() + "\r\n")}});
  std::unique_ptr<MainApplication>& app = program.app;
  // The grid in view, so that its repaint counts too.
  if (!program.ShowOnTab("我的自选股")) state.SkipWithError("no window");
  QTest::qWait(200);  // the tab's first paint is not part of a pass
  WatchListController& watch = *app->watchList;


  double worstGap = 0;
  double idleGap = 0;
  double passMs = 0;
  for (auto _ : state) {
    qint64 elapsed = 0;
    watch.StartLiveRefresh();
    worstGap = std::max(worstGap, LongestGap([&] { return watch.List().RefreshBusyFlag == 0; }, &elapsed));
    watch.StopLiveRefresh();
    passMs += elapsed / 1e6;
    // The same loop with nothing to do, as long as the pass took.
    state.PauseTiming();
    QElapsedTimer idle;
    idle.start();
    qint64 idleNs = 0;
    idleGap = std::max(idleGap, LongestGap([&] { return idle.nsecsElapsed() >= elapsed; }, &idleNs));
    state.ResumeTiming();
  }
  if (watch.Grid().CellText(kStocks, 5).isEmpty()) state.SkipWithError("grid not refreshed");
  state.counters["longest_gap_ms"] = worstGap;
  state.counters["idle_longest_gap_ms"] = idleGap;
  state.counters["pass_ms"] = passMs / static_cast<double>(state.iterations());
  app.reset();
}

BENCHMARK_TEMPLATE(BM_WindowThreadDuringPass, NoDelayService)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_TEMPLATE(BM_WindowThreadDuringPass, FakeService)->Unit(benchmark::kMillisecond)->Iterations(1);

// A shown grid set up for 200 entries refreshed once from the local service.
struct RefreshedGrid {
  RefreshedGrid() {
    Fill(list);
    const std::string host = service.Host();
    list.RunRefreshPass([&](const std::string& code, QuoteRecord& q) {
      return FetchQuote(http, host, code, q);
    });
    grid.resize(808, 500);
    SetUpGrid(grid, list, 0);
    grid.show();
    shown = QTest::qWaitForWindowExposed(&grid);
  }
  NoDelayService service;
  CurlHttpClient http;
  WatchList list;
  WatchGrid grid;
  bool shown = false;
};

// FillGrid, HighlightSelectedRow and ColourGridRows for 200 refreshed rows.
void BM_GridRewrite(benchmark::State& state) {
  RefreshedGrid g;
  if (!g.shown) state.SkipWithError("no window");
  int selected = 0;
  for (auto _ : state) {
    FillGrid(g.grid, g.list);
    HighlightSelectedRow(g.grid, ++selected % kStocks + 1);
    ColourGridRows(g.grid);
  }
  if (g.grid.RowCount() != kStocks + 1) state.SkipWithError("wrong row count");
  state.SetItemsProcessed(state.iterations() * kStocks);
}
BENCHMARK(BM_GridRewrite)->Unit(benchmark::kMillisecond);

// The same followed by the repaint of the visible part of the grid.
void BM_GridRewriteAndPaint(benchmark::State& state) {
  RefreshedGrid g;
  if (!g.shown) state.SkipWithError("no window");
  for (auto _ : state) {
    FillGrid(g.grid, g.list);
    HighlightSelectedRow(g.grid, 3);
    ColourGridRows(g.grid);
    g.grid.viewport()->repaint();
  }
}
BENCHMARK(BM_GridRewriteAndPaint)->Unit(benchmark::kMillisecond);

struct ListFile {
  ListFile() {
    file = ToPath(dir.path()) / "zxg.data";
    Fill(list);
    SaveWatchList(file, list);
  }
  QTemporaryDir dir;
  std::filesystem::path file;
  WatchList list;
};

void BM_LoadWatchList(benchmark::State& state) {
  ListFile f;
  WatchList loaded;
  for (auto _ : state) LoadWatchList(f.file, loaded);
  if (loaded.Size() != kStocks) state.SkipWithError("wrong entry count");
}
BENCHMARK(BM_LoadWatchList)->Unit(benchmark::kMicrosecond);

void BM_SaveWatchList(benchmark::State& state) {
  ListFile f;
  bool ok = true;
  for (auto _ : state) ok = SaveWatchList(f.file, f.list) && ok;
  if (!ok) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveWatchList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
