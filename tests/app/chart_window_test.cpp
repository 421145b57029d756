// The chart window through its widgets against chart pictures on
// 127.0.0.1: opening from the check box and from the menu, both pictures
// replaced on another stock, none fetched again for the same one until the
// reload, "手工刷新" during a fetch, bad pictures, closing mid-fetch.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

#include "infoviews/chart_controller.h"
#include "infoviews/info_views_feature.h"
#include "infoviews/infoviews_state.h"
#include "infoviews/news_controller.h"
#include "platform/window_timer.h"
#include "support/test_pictures.h"
#include "ui/chart_window.h"
#include "ui/news_window.h"
#include "support/worker_wait.h"
#include "watch_edit_fixture.h"
#include "watchlist/stock_menu.h"

namespace qv::test {
namespace {

using namespace std::chrono_literals;

class ChartWindowTest : public WatchEditFixture {
 protected:
  void StartWith(int stocks) {
    Start(WatchLines(stocks), std::nullopt, "chart=" + server_.host() + "\r\n");
  }
  QCheckBox* Box() { return app_->infoViews->ChartBox(); }
  ChartWindow* Charts() { return app_->infoViews->Charts().Window(); }
  // A picture per stock: its width tells the stock, the daily one is higher.
  void ServeNumberedPictures() {
    server_.GetPrefix("/newchart/min/n/", [](const FakeRequest& r) {
      return FakeResponse{200, PngBytes(100 + std::stoi(r.path.substr(18, 6)) % 1000, 50, Qt::red),
                          "image/gif", {}};
    });
    server_.GetPrefix("/newchart/daily/n/", [](const FakeRequest& r) {
      return FakeResponse{200, PngBytes(100 + std::stoi(r.path.substr(20, 6)) % 1000, 60, Qt::blue),
                          "image/gif", {}};
    });
  }
  static QSize Picture(QLabel* box) {
    const QPixmap p = box->pixmap();
    return p.isNull() ? QSize() : p.size();
  }
  std::size_t MinuteRequests() {
    std::size_t n = 0;
    for (const FakeRequest& r : server_.Requests()) n += r.path.starts_with("/newchart/min/n/");
    return n;
  }
  bool WorkersDone() { return WaitForWorkers(); }
  bool Shows(int stock) {
    return Charts() && Picture(Charts()->IntradayBox()) == QSize(100 + stock, 50) &&
           Picture(Charts()->DailyBox()) == QSize(100 + stock, 60);
  }
};

TEST_F(ChartWindowTest, MenuItemOpensTheWindowAndAnotherStockReplacesBothPictures) {
  ServeNumberedPictures();
  StartWith(3);
  QTest::mouseClick(Box(), Qt::LeftButton);  // nothing selected yet
  EXPECT_EQ(LastMessage(), "请先添加自选股并用鼠标点击需要查看的自选股");
  EXPECT_FALSE(Box()->isChecked());
  EXPECT_EQ(Charts(), nullptr);

  QTest::mouseClick(Grid().viewport(), Qt::RightButton, {}, CellCentre(2, 2));
  QAction* item = Feature().Menu().Action(StockMenuItem::Chart);
  ASSERT_TRUE(item->isEnabled());
  Feature().Menu().Menu()->hide();
  item->trigger();
  ASSERT_NE(Charts(), nullptr);
  EXPECT_TRUE(Box()->isChecked());
  EXPECT_EQ(Charts()->windowTitle(), "分时k线");
  EXPECT_EQ(Charts()->size(), QSize(389, 537));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(1); }, 5000));
  const FakeRequest first = server_.Requests().back();
  EXPECT_EQ(first.path, "/newchart/daily/n/sh600001.gif");
  EXPECT_EQ(first.Header("Referer"), "https://finance.sina.com.cn/");

  ClickRow(3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(2); }, 5000));
  // The same stock again: nothing until the reload tick.
  ASSERT_TRUE(WorkersDone());
  const std::size_t before = MinuteRequests();
  ClickRow(3);
  QTest::qWait(300);
  EXPECT_EQ(MinuteRequests(), before);
  Charts()->ReloadTimer()->SetPeriod(20);
  ASSERT_TRUE(QTest::qWaitFor([&] { return MinuteRequests() == before + 1; }, 5000));
  EXPECT_EQ(Charts()->ReloadTimer()->Period(), 10000);

  // Closing and reopening loads at once, even for the same stock.
  ASSERT_TRUE(WorkersDone());
  Charts()->close();
  QTest::qWait(0);
  EXPECT_FALSE(Box()->isChecked());
  EXPECT_FALSE(app_->infoState->chart.ChartLock);
  QTest::mouseClick(Box(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return MinuteRequests() == before + 2 && Shows(2); }, 5000));
}

TEST_F(ChartWindowTest, ManualRefreshDuringAFetchDoesNothing) {
  ServeNumberedPictures();
  StartWith(1);
  server_.SetLatency(300ms);
  ClickRow(1);
  QTest::mouseClick(Box(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return app_->infoState->chart.ChartBusy.load(); }, 5000));
  QTest::mouseClick(Charts()->RefreshButton(), Qt::LeftButton);
  QTest::mouseClick(Charts()->RefreshButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(0); }, 5000));
  ASSERT_TRUE(WorkersDone());
  EXPECT_EQ(MinuteRequests(), 1u);
  // Idle again, it fetches.
  QTest::mouseClick(Charts()->RefreshButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return MinuteRequests() == 2; }, 5000));
}

TEST_F(ChartWindowTest, BadPicturesEmptyTheBoxes) {
  ServeNumberedPictures();
  StartWith(1);
  ClickRow(1);
  QTest::mouseClick(Box(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(0); }, 5000));
  std::string png = PngBytes(100, 50, Qt::red);
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"empty", ""},
      {"error page", FakeErrorPage(200)},
      {"truncated", png.substr(0, png.size() / 3)},
      {"20 MB", std::string(20u << 20, 'G')},
  };
  for (const auto& c : cases) {
    server_.Serve("/newchart/min/n/sh600000.gif", c.body, "image/gif");
    server_.Serve("/newchart/daily/n/sh600000.gif", c.body, "image/gif");
    ASSERT_TRUE(WorkersDone());
    Charts()->IntradayBox()->setPixmap(QPixmap(5, 5));
    QTest::mouseClick(Charts()->RefreshButton(), Qt::LeftButton);
    ASSERT_TRUE(WorkersDone()) << c.what;
    EXPECT_EQ(Picture(Charts()->IntradayBox()), QSize()) << c.what;
    EXPECT_EQ(Picture(Charts()->DailyBox()), QSize()) << c.what;
  }
  EXPECT_TRUE(dialogs_.shown.empty());
}

// Both windows open while the user clicks through 50 stocks in two
// seconds, then closes the chart window mid-fetch: the pictures and the
// list are those of the last stock, nothing runs on unbounded.
TEST_F(ChartWindowTest, RapidClicksWithBothWindowsThenClosingMidFetch) {
  ServeNumberedPictures();
  server_.Get("/finance/company_news", [](const FakeRequest& r) {
    return FakeResponse{200,
                        "<item><title>" + r.query.at("q") + "</title><link>http://n/</link></item>",
                        "application/rss+xml", {}};
  });
  Start(WatchLines(50), std::nullopt,
        "chart=" + server_.host() + "\r\nnewsfeed=" + server_.host() + "\r\n");
  server_.SetLatency(30ms);
  ClickRow(1);
  QTest::mouseClick(Box(), Qt::LeftButton);
  QTest::mouseClick(app_->infoViews->NewsBox(), Qt::LeftButton);
  QTreeWidget* news = app_->infoViews->News().Window()->List();
  for (int row = 1; row <= 50; ++row) {
    Grid().scrollTo(Grid().model()->index(row - 1, 2));
    ClickRow(row);
    QTest::qWait(40);
  }
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return Shows(49) && news->topLevelItemCount() == 1 &&
               news->topLevelItem(0)->text(kNewsColumnTitle) == "SHA:600049";
      },
      10000));
  ASSERT_TRUE(WorkersDone());

  server_.SetLatency(400ms);
  ClickRow(10);
  QTest::qWait(150);
  Charts()->close();
  app_->infoViews->News().Window()->close();
  ASSERT_TRUE(WorkersDone());
  EXPECT_FALSE(app_->infoState->chart.ChartBusy);
  EXPECT_FALSE(app_->infoState->news.NewsBusy);
  EXPECT_EQ(Charts(), nullptr);
}

// The program ends while both windows wait for answers that never come:
// the windows and controllers go, the workers end at their time-out and
// write nowhere.
TEST_F(ChartWindowTest, QuittingMidFetchEndsCleanly) {
  server_.SetFailure(FakeFailure::Hang);
  ASSERT_NO_FATAL_FAILURE(StartProgram(
      {.extraHosts = "chart=" + server_.host() + "\r\nnewsfeed=" + server_.host() + "\r\n",
       .watchList = WatchLines(2),
       .limits = {500, 1000}}));
  Window().Timer(QStringLiteral("时钟6"))->SetPeriod(0);
  Window().show();
  Window().Tabs()->setCurrentIndex(Window().FindTabByName(QStringLiteral("我的自选股")));
  ClickRow(1);
  QTest::mouseClick(Box(), Qt::LeftButton);
  QTest::mouseClick(app_->infoViews->NewsBox(), Qt::LeftButton);
  std::shared_ptr<InfoViewsState> state = app_->infoState;
  ASSERT_TRUE(QTest::qWaitFor([&] { return state->chart.ChartBusy && state->news.NewsBusy; }, 5000));
  app_.reset();
  ASSERT_TRUE(WorkersDone());
  EXPECT_FALSE(state->chart.ChartBusy);
  EXPECT_FALSE(state->news.NewsBusy);
}

// The closed window deletes itself only once events are handled again; a
// tick of the box before that opens a new window, not the closed one.
TEST_F(ChartWindowTest, TickingAgainBeforeTheClosedWindowIsGoneOpensANewOne) {
  ServeNumberedPictures();
  StartWith(1);
  ClickRow(1);
  QTest::mouseClick(Box(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(0); }, 5000));
  ASSERT_TRUE(WorkersDone());
  QPointer<ChartWindow> closed(Charts());
  closed->close();
  ASSERT_FALSE(closed.isNull());
  QTest::mouseClick(Box(), Qt::LeftButton);
  EXPECT_NE(Charts(), closed.data());
  QTest::qWait(0);
  EXPECT_TRUE(closed.isNull());
  ASSERT_NE(Charts(), nullptr);
  EXPECT_TRUE(Charts()->isVisible());
  EXPECT_TRUE(Box()->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(0); }, 5000));
}

}  // namespace
}  // namespace qv::test
