// The news window through its widgets against a feed on 127.0.0.1: the
// check box, the request, the rows, the following of the selection, the
// reopening, the double click, and what never happens: a message without
// cause, a list under the wrong stock, a write into a closed window, a
// change of the user's clipboard.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "infoviews/info_views_feature.h"
#include "infoviews/infoviews_state.h"
#include "infoviews/news_controller.h"
#include "platform/window_timer.h"
#include "ui/news_window.h"
#include "support/worker_wait.h"
#include "watch_edit_fixture.h"

namespace qv::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kFeed =
    "<rss><channel><title>频道</title><link>http://feed/</link>"
    "<item><title>第一条 &amp; 公告</title><link>http://feed/1</link>"
    "<pubDate>Fri, 03 Apr 2015 08:00:00 GMT</pubDate></item>"
    "<item><title><![CDATA[第二条 <无日期>]]></title><link>http://feed/2</link></item>"
    "<item><title>无链接</title><link>  </link></item>"
    "<item><title>第三条</title><link>javascript:alert(1)</link>"
    "<pubDate>Mon, 5 Oct 2015 01:02:03 GMT</pubDate></item>"
    "</channel></rss>";

class NewsWindowTest : public WatchEditFixture {
 protected:
  void StartWith(int stocks) {
    Start(WatchLines(stocks), std::nullopt, "newsfeed=" + server_.host() + "\r\n");
  }
  QCheckBox* Box() { return app_->infoViews->NewsBox(); }
  NewsWindow* News() { return app_->infoViews->News().Window(); }
  QTreeWidget* Rows() { return News()->List(); }
  QStringList Column(int column) {
    QStringList texts;
    for (int i = 0; i < Rows()->topLevelItemCount(); ++i) texts << Rows()->topLevelItem(i)->text(column);
    return texts;
  }
  std::size_t FeedRequests() { return server_.RequestCount("/finance/company_news"); }
  std::string LastTarget() { return server_.Requests().back().target; }
  bool WorkersDone() { return WaitForWorkers(); }
  void Open() {
    QTest::mouseClick(Box(), Qt::LeftButton);
    ASSERT_NE(News(), nullptr);
  }
};

TEST_F(NewsWindowTest, NoSelectedStockRefusesToOpen) {
  StartWith(2);
  QTest::mouseClick(Box(), Qt::LeftButton);
  EXPECT_EQ(LastMessage(), "请先添加自选股并用鼠标点击需要查看的自选股");
  EXPECT_EQ(LastCaption(), "提示");
  EXPECT_FALSE(Box()->isChecked());
  EXPECT_EQ(News(), nullptr);
}

TEST_F(NewsWindowTest, LoadsTheSelectedStockPairsEachItemAndReloadsOnReopening) {
  server_.Serve("/finance/company_news", kFeed, "application/rss+xml");
  StartWith(2);
  QGuiApplication::clipboard()->setText("用户自己的文字");
  ClickRow(1);
  Open();
  EXPECT_EQ(News()->windowTitle(), "个股最新资讯窗口");
  EXPECT_EQ(News()->size(), QSize(468, 531));
  // The first tick 300 ms after opening, then every 100 ms.
  EXPECT_EQ(News()->WatchTimer()->Period(), 300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Rows()->topLevelItemCount() > 0; }, 5000));
  EXPECT_EQ(News()->WatchTimer()->Period(), 100);
  EXPECT_EQ(LastTarget(), "/finance/company_news?q=SHA:600000&gl=cn&output=rss&morenews=50");
  EXPECT_EQ(Column(kNewsColumnNumber), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(Column(kNewsColumnDate), (QStringList{"2015-4-03", "", "2015-10-5"}));
  EXPECT_EQ(Column(kNewsColumnTitle), (QStringList{"第一条 & 公告", "第二条 <无日期>", "第三条"}));
  EXPECT_EQ(Column(kNewsColumnUrl),
            (QStringList{"http://feed/1", "http://feed/2", "javascript:alert(1)"}));
  EXPECT_TRUE(Rows()->isColumnHidden(kNewsColumnUrl));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "用户自己的文字");

  // The same stock fetches nothing more; an empty count is sent empty.
  QTest::qWait(300);
  EXPECT_EQ(FeedRequests(), 1u);
  News()->CountBox()->clear();
  QTest::mouseClick(News()->ReadButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return FeedRequests() == 2; }, 5000));
  EXPECT_EQ(LastTarget(), "/finance/company_news?q=SHA:600000&gl=cn&output=rss&morenews=");

  // Closing unticks the box; reopening on the same stock loads again.
  ASSERT_TRUE(WorkersDone());
  News()->close();
  QTest::qWait(0);
  EXPECT_FALSE(Box()->isChecked());
  EXPECT_EQ(News(), nullptr);
  Open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return FeedRequests() == 3; }, 5000));
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(NewsWindowTest, FeedWithoutItemsIsSearchedWholeAndAnEmptyAnswerKeepsTheList) {
  server_.Serve("/finance/company_news",
                "<rss><channel><title>频道标题</title><link>http://feed/</link></channel></rss>");
  StartWith(1);
  ClickRow(1);
  Open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Rows()->topLevelItemCount() == 1; }, 5000));
  EXPECT_EQ(Column(kNewsColumnTitle), QStringList{"频道标题"});
  EXPECT_EQ(Column(kNewsColumnDate), QStringList{""});

  for (FakeFailure failure : {FakeFailure::CloseConnection, FakeFailure::ServerError}) {
    server_.SetFailure(failure);
    QTest::mouseClick(News()->ReadButton(), Qt::LeftButton);
    ASSERT_TRUE(WorkersDone());
    EXPECT_EQ(Column(kNewsColumnTitle), QStringList{"频道标题"});
  }
}

TEST_F(NewsWindowTest, DoubleClickOpensOnlyWebLinks) {
  server_.Serve("/finance/company_news", kFeed, "application/rss+xml");
  StartWith(1);
  ClickRow(1);
  Open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Rows()->topLevelItemCount() == 3; }, 5000));
  for (int row : {0, 2}) {
    QTreeWidgetItem* item = Rows()->topLevelItem(row);
    const QPoint at = Rows()->visualItemRect(item).center();
    QTest::mouseClick(Rows()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(Rows()->viewport(), Qt::LeftButton, {}, at);
  }
  EXPECT_EQ(shell_->opened, QStringList{"http://feed/1"});
}

// Results that arrive late belong to a stock no longer selected or to a
// window already closed: they are dropped, and the selected stock's list
// follows.
TEST_F(NewsWindowTest, RapidClicksAndClosingMidFetchShowOnlyTheSelectedStock) {
  // Each item's title is the key asked for.
  server_.Get("/finance/company_news", [](const FakeRequest& r) {
    return FakeResponse{200,
                        "<item><title>" + r.query.at("q") + "</title><link>http://n/</link></item>",
                        "application/rss+xml", {}};
  });
  StartWith(6);
  server_.SetLatency(150ms);
  ClickRow(1);
  Open();
  // Whenever the list is filled, it is the selected stock's.
  int fills = 0;
  QObject::connect(Rows()->model(), &QAbstractItemModel::rowsInserted, [&] {
    ++fills;
    EXPECT_EQ(Rows()->topLevelItem(0)->text(kNewsColumnTitle).toStdString(),
              NewsFeedKey(Ordering().SelectedCode()));
  });
  // The clicks come while the first stock's answer is on its way.
  ASSERT_TRUE(QTest::qWaitFor([&] { return FeedRequests() == 1; }, 5000));
  for (int row = 2; row <= 6; ++row) {
    ClickRow(row);
    QTest::qWait(40);
  }
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return RunningWorkers() == 0 && Rows()->topLevelItemCount() == 1 &&
               Rows()->topLevelItem(0)->text(kNewsColumnTitle) == "SHA:600005";
      },
      10000));
  EXPECT_GE(fills, 1);

  // Closed while its fetch waits for the answer: nothing is written, the
  // flag is free again and the next opening loads at once.
  ClickRow(3);
  QTest::qWait(20);
  ClickRow(2);
  QTest::qWait(150);
  News()->close();
  ASSERT_TRUE(WorkersDone());
  EXPECT_FALSE(app_->infoState->news.NewsBusy);
  const std::size_t before = FeedRequests();
  Open();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return Rows()->topLevelItemCount() == 1 &&
               Rows()->topLevelItem(0)->text(kNewsColumnTitle) == "SHA:600001";
      },
      5000));
  EXPECT_GT(FeedRequests(), before);
}

// The closed window deletes itself only once events are handled again; a
// tick of the box before that opens a new window, not the closed one.
TEST_F(NewsWindowTest, TickingAgainBeforeTheClosedWindowIsGoneOpensANewOne) {
  server_.Serve("/finance/company_news", kFeed, "application/rss+xml");
  StartWith(1);
  ClickRow(1);
  Open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Rows()->topLevelItemCount() == 3; }, 5000));
  ASSERT_TRUE(WorkersDone());
  QPointer<NewsWindow> closed(News());
  closed->close();
  ASSERT_FALSE(closed.isNull());
  Open();
  EXPECT_NE(News(), closed.data());
  QTest::qWait(0);
  EXPECT_TRUE(closed.isNull());
  ASSERT_NE(News(), nullptr);
  EXPECT_TRUE(News()->isVisible());
  EXPECT_TRUE(Box()->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Rows()->topLevelItemCount() == 3; }, 5000));
}

}  // namespace
}  // namespace qv::test
