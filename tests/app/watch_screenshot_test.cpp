// The tab "我的自选股" with a list refreshed from the market simulator, as a
// picture: red and green on black, the selected row blue, every text inside
// its cell. Set QV_WATCH_SHOT to a file name to keep the picture.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "platform/app_context.h"
#include "platform/qt_paths.h"
#include "app/startup.h"
#include "common/encoding.h"
#include "common/file_io.h"
#include "common/numbers.h"
#include "fakes/fake_http_server.h"
#include "fakes/market_sim.h"
#include "platform/curl_http_client.h"
#include "platform/worker.h"
#include "support/fake_dialogs.h"
#include "support/fake_shell.h"
#include "ui/main_window.h"
#include "watchlist/watch_grid.h"
#include "watchlist/watch_list_controller.h"

namespace qv::test {
namespace {

// Shanghai and Shenzhen stocks of the simulator's tables, with holdings.
const char* const kList =
    "sh600000|浦发银行|7.85|3000|银行股，长期持有\r\n"
    "sh600036|招商银行|33.2|1000|业绩稳定\r\n"
    "sz000002|万科A|||\r\n"
    "sh601318|中国平安|45.6|500|保险龙头\r\n"
    "sz000858|五粮液|120|100|\r\n"
    "sh600519|贵州茅台|||观察\r\n"
    "sz300750|宁德时代|||\r\n"
    "sh601398|工商银行|5.1|10000|分红\r\n"
    "sz000001|平安银行|11.5|2000|\r\n"
    "sh600030|中信证券|20|800|券商\r\n"
    "sz002594|比亚迪|||\r\n"
    "sh601988|中国银行|3.9|5000|\r\n"
    "sz000333|美的集团|55|300|家电\r\n"
    "sh600276|恒瑞医药|||\r\n"
    "sz000651|格力电器|38|400|\r\n"
    "sh601166|兴业银行|16.8|1500|\r\n"
    "sz300059|东方财富|||短线\r\n"
    "sh600887|伊利股份|28|600|";

TEST(WatchScreenshotTest, RefreshedTabLooksLikeATradingScreen) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  FakeHttpServer server;
  MarketSimulator market(20150403);
  market.Attach(server);
  const std::filesystem::path programDir = ToPath(dir.path());
  ASSERT_TRUE(WriteFileAtomic(programDir / "zxg.data", EncodeGb18030(kList)));
  ASSERT_TRUE(WriteFileAtomic(programDir / "lvdlq.ini",
                              EncodeGb18030("[hosts]\r\nquote=" + server.host() + "\r\n")));
  CurlHttpClient http;
  FakeDialogs dialogs;
  FakeShell shell;
  AppContext context(programDir, "quorvane", {http, dialogs, shell});
  std::unique_ptr<MainApplication> app = StartApplication(context);
  MainWindow& window = *app->window;
  WatchListController& watch = *app->watchList;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.Tabs()->setCurrentIndex(window.FindTabByName(QStringLiteral("我的自选股")));

  // A few passes, so that prices have moved both ways; the holdings bought
  // a little above or below the first prices; then the profits.
  watch.StartLiveRefresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return watch.List().RefreshBusyFlag == 0; }, 20000));
  const std::vector<WatchEntry> first = watch.List().Snapshot();
  watch.ChangeList([&](std::vector<WatchEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].ShareCount.empty()) continue;
      const double factor = 0.94 + 0.12 * static_cast<double>(i % 5) / 4;
      entries[i].EntryPrice = QString::number(ToDouble(first[i].Last) * factor, 'f', 2).toStdString();
    }
  });
  for (int pass = 0; pass < 2; ++pass) {
    watch.OnRefreshTimerTick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.List().RefreshBusyFlag == 0; }, 20000));
  }
  watch.CalculateProfits();
  watch.State().SelectedRow = 3;
  watch.HighlightSelectedRow();
  QTest::qWait(100);

  WatchGrid& grid = watch.Grid();
  ASSERT_EQ(grid.RowCount(), 19);
  ASSERT_FALSE(grid.CellText(18, 5).isEmpty());

  // Every text fits its cell at the grid's font.
  const QFontMetrics metrics(grid.font());
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    const int room = grid.ColumnWidth(c) - 4;  // beside the grid line and the padding
    EXPECT_LE(metrics.horizontalAdvance(grid.CellText(0, c)), grid.ColumnWidth(c) - 1)
        << "heading " << c;
    for (int r = 1; r < grid.RowCount(); ++r) {
      EXPECT_LE(metrics.horizontalAdvance(grid.CellText(r, c)), room)
          << "row " << r << " column " << c << ": " << qPrintable(grid.CellText(r, c));
    }
  }
  QWidget* page = window.PageByName(QStringLiteral("我的自选股"));
  EXPECT_TRUE(page->rect().contains(grid.geometry()));
  EXPECT_GE(grid.viewport()->height(), 18 * grid.RowHeight());  // every row in view

  if (const QByteArray file = qgetenv("QV_WATCH_SHOT"); !file.isEmpty()) {
    // At the design size too, where the grid scrolls sideways.
    QString name = QString::fromLocal8Bit(file);
    name.insert(name.lastIndexOf('.') < 0 ? name.size() : name.lastIndexOf('.'), "-design");
    EXPECT_TRUE(window.grab().save(name, "PNG"));
  }
  // Wide enough for all 19 columns.
  window.resize(1250, 698);
  QTest::qWait(100);
  int columns = 0;
  for (int c = 0; c < grid.ColumnCount(); ++c) columns += grid.ColumnWidth(c);
  EXPECT_GE(grid.viewport()->width(), columns);
  const QImage shot = window.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  if (const QByteArray file = qgetenv("QV_WATCH_SHOT"); !file.isEmpty()) {
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(file), "PNG"));
  }
  // Colours inside the grid's cells.
  const QRect cells(grid.viewport()->mapTo(&window, QPoint(0, 0)), grid.viewport()->size());
  int red = 0, green = 0, black = 0, blue = 0, all = 0;
  for (int y = cells.top(); y <= cells.bottom(); ++y) {
    for (int x = cells.left(); x <= cells.right(); ++x) {
      const QColor p = shot.pixelColor(x * shot.devicePixelRatio(), y * shot.devicePixelRatio());
      ++all;
      if (p.red() > 200 && p.green() < 90 && p.blue() < 90) ++red;
      if (p.green() > 200 && p.red() < 120 && p.blue() < 120) ++green;
      if (p.red() < 8 && p.green() < 8 && p.blue() < 8) ++black;
      if (p.blue() > 240 && p.red() < 8 && p.green() < 8) ++blue;
    }
  }
  EXPECT_GT(red, 200);
  EXPECT_GT(green, 200);
  EXPECT_GT(blue, 19 * 40 * 10);  // the selected row
  EXPECT_GT(black, all / 2);

  watch.StopLiveRefresh();
  EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkers() == 0; }, 10000));
  app.reset();
}

}  // namespace
}  // namespace qv::test
