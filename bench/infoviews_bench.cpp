// Market information views: a 100-item feed cut into rows and filled into
// the open news window's list (parse and fill), the window-thread step of
// the news and chart results, and the worker's decoding of a chart picture.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QTreeWidget>
#include <memory>

#include "fakes/info_feeds.h"
#include "fakes/sim_charts.h"
#include "infoviews/chart_controller.h"
#include "infoviews/infoviews_state.h"
#include "infoviews/news_controller.h"
#include "infoviews/news_feed.h"
#include "platform/app_context.h"
#include "platform/curl_http_client.h"
#include "platform/dialogs.h"
#include "platform/shell_services.h"
#include "platform/window_timer.h"
#include "ui/chart_window.h"
#include "ui/news_window.h"
#include "ui/picture_view.h"
#include "watchlist/watch_selection.h"
#include "watchlist/watch_state.h"
#include "support/temp_dir.h"

namespace {

// Both windows open on sh600000, their timers stopped so that nothing is
// fetched while the benchmark runs.
struct Windows {
  Windows() {
    context = std::make_unique<qv::AppContext>(dir.path(), "quorvane",
                                               qv::AppServices{http, dialogs, shell});
    watch->SelectedRow = 1;
    selected->Set("sh600000");
    owner.resize(842, 698);
    news = std::make_unique<qv::NewsController>(*context, &owner, &newsBox, state, watch, selected);
    charts =
        std::make_unique<qv::ChartController>(*context, &owner, &chartBox, state, watch, selected);
    newsBox.setChecked(true);
    news->OnCheckBoxClicked();
    chartBox.setChecked(true);
    charts->OnCheckBoxClicked();
    news->Window()->WatchTimer()->SetPeriod(0);
    charts->Window()->WatchTimer()->SetPeriod(0);
    charts->Window()->ReloadTimer()->SetPeriod(0);
    QApplication::processEvents();
  }

  qv::test::TempDir dir;
  qv::CurlHttpClient http;
  qv::QtDialogs dialogs;
  qv::QtShellServices shell;
  std::unique_ptr<qv::AppContext> context;
  std::shared_ptr<qv::InfoViewsState> state = std::make_shared<qv::InfoViewsState>();
  std::shared_ptr<qv::WatchListState> watch = std::make_shared<qv::WatchListState>();
  std::shared_ptr<qv::SelectedCodeHolder> selected = std::make_shared<qv::SelectedCodeHolder>();
  QWidget owner;
  QCheckBox newsBox{&owner};
  QCheckBox chartBox{&owner};
  std::unique_ptr<qv::NewsController> news;
  std::unique_ptr<qv::ChartController> charts;
};

Windows& Open() {
  static Windows* windows = new Windows;  // kept to the end of the process
  return *windows;
}

void BM_ParseNewsFeed100(benchmark::State& state) {
  const std::string feed = qv::SimNewsFeed("sh600000", 100, "127.0.0.1:1");
  for (auto _ : state) benchmark::DoNotOptimize(qv::ParseNewsFeed(feed));
}
BENCHMARK(BM_ParseNewsFeed100)->Unit(benchmark::kMillisecond);

// The whole of what a fetch costs besides the transfer: the cut of the
// answer (worker) and the list emptied, refilled and painted (window).
void BM_ParseAndFillNews100(benchmark::State& state) {
  Windows& w = Open();
  const std::string feed = qv::SimNewsFeed("sh600000", 100, "127.0.0.1:1");
  QTreeWidget* list = w.news->Window()->List();
  for (auto _ : state) {
    w.news->ShowNews("sh600000", qv::ParseNewsFeed(feed));
    list->viewport()->repaint();
  }
  if (list->topLevelItemCount() != 100) state.SkipWithError("the list was not filled");
}
BENCHMARK(BM_ParseAndFillNews100)->Unit(benchmark::kMillisecond);

// The window thread's part alone.
void BM_FillNews100(benchmark::State& state) {
  Windows& w = Open();
  const auto rows = qv::ParseNewsFeed(qv::SimNewsFeed("sh600000", 100, "127.0.0.1:1"));
  QTreeWidget* list = w.news->Window()->List();
  for (auto _ : state) {
    w.news->ShowNews("sh600000", rows);
    list->viewport()->repaint();
  }
}
BENCHMARK(BM_FillNews100)->Unit(benchmark::kMillisecond);

void BM_FillNews100NoPaint(benchmark::State& state) {
  Windows& w = Open();
  const auto rows = qv::ParseNewsFeed(qv::SimNewsFeed("sh600000", 100, "127.0.0.1:1"));
  for (auto _ : state) w.news->ShowNews("sh600000", rows);
}
BENCHMARK(BM_FillNews100NoPaint)->Unit(benchmark::kMillisecond);

void BM_DecodeChartPicture(benchmark::State& state) {
  const std::string bytes = qv::DrawIntradayChart("sh600000", 1);
  for (auto _ : state) benchmark::DoNotOptimize(qv::DecodePicture(bytes, QSize(360, 222)));
}
BENCHMARK(BM_DecodeChartPicture)->Unit(benchmark::kMillisecond);

// Both pictures into their boxes and painted (window thread).
void BM_ShowCharts(benchmark::State& state) {
  Windows& w = Open();
  const QImage intraday = qv::DecodePicture(qv::DrawIntradayChart("sh600000", 1), QSize(360, 222));
  const QImage daily = qv::DecodePicture(qv::DrawDailyChart("sh600000", 1), QSize(360, 224));
  for (auto _ : state) {
    w.charts->ShowCharts("sh600000", intraday, daily);
    w.charts->Window()->repaint();
  }
}
BENCHMARK(BM_ShowCharts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
