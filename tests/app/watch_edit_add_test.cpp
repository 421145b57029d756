// The add click of the list editor through the real widgets, against the
// fake quote service: every check in its order with its message, the one
// lookup before the 200 limit, and what an add stores and shows.
#include "watch_edit_fixture.h"

namespace qv::test {
namespace {

class WatchEditAddTest : public WatchEditFixture {
 protected:
  void StartWithTwo() {
    Start("sh000001|上证指数|||\r\nsh600000|浦发银行|10|1000|长期");
    service_.SetQuote("sz000002", TestQuote("万科A", "9.5"));
    service_.SetQuote("sh000001", TestQuote("上证指数"));
  }
  void TypeCode(const QString& text) { Retype(CodeBox(), text); }
};

// Refusals: the message, no change of the list or its file, and requests
// only where the check lies behind the lookup.
TEST_F(WatchEditAddTest, RefusalsInTheirOrder) {
  StartWithTwo();
  const std::string file = FileBytes("zxg.data");
  struct Case {
    const char* typed;
    const char* message;
    std::size_t requests;
  };
  const Case cases[] = {
      {"", "请先输入股票代码【上海代码前加sh,深圳的代码前加sz】", 0},
      {"  　 ", "请先输入股票代码【上海代码前加sh,深圳的代码前加sz】", 0},
      {"000001", "【上海代码前加sh,深圳的代码前加sz】", 0},
      {"ｓｈ600036", "【上海代码前加sh,深圳的代码前加sz】", 0},  // full-width letters
      {"SH000001", "该自选股已经在列表中，请不要重复添加", 0},
      {" sh　600000 ", "该自选股已经在列表中，请不要重复添加", 0},
      {"000001sh", "此股票代码没有发现股票,请确认股票代码输入正确，并且保证你的网络是正常连接到互联网", 1},
      {"sh999999", "此股票代码没有发现股票,请确认股票代码输入正确，并且保证你的网络是正常连接到互联网", 1},
  };
  for (const Case& c : cases) {
    server_.ClearLog();
    const std::size_t before = Messages();
    TypeCode(QString::fromUtf8(c.typed));
    QTest::mouseClick(AddButton(), Qt::LeftButton);
    ASSERT_EQ(Messages(), before + 1) << c.typed;
    EXPECT_EQ(LastMessage(), QString::fromUtf8(c.message)) << c.typed;
    EXPECT_EQ(LastCaption(), "提示") << c.typed;
    EXPECT_EQ(server_.RequestCount(), c.requests) << c.typed;
    EXPECT_EQ(CodeBox()->text(), QString::fromUtf8(c.typed));  // the box keeps the typing
    EXPECT_EQ(List().Size(), 2u);
    EXPECT_EQ(FileBytes("zxg.data"), file);
    EXPECT_EQ(List().RefreshAbortFlag, 0);
  }
}

TEST_F(WatchEditAddTest, AddingStoresTheCleanedCodeAfterOneLookup) {
  StartWithTwo();
  TypeCode(QString::fromUtf8(" sz 000002　"));
  Type(Edit("编辑框_自选股mrjg"), "9.8");
  Type(Edit("编辑框_自选股mrgs"), "300");
  Type(Edit("编辑框_自选股mrly"), "低估");
  QTest::mouseClick(AddButton(), Qt::LeftButton);

  ASSERT_EQ(Messages(), 1u);
  EXPECT_EQ(LastMessage(), "万科A已经添加成功，位于自选股列表最后");
  EXPECT_EQ(LastCaption(), "信息：");
  // One lookup, then the quote of the new entry.
  EXPECT_EQ(service_.RequestCount("sz000002"), 2u);
  ASSERT_EQ(List().Size(), 3u);
  const WatchEntry& added = List().Entries().back();
  EXPECT_EQ(added.Code, "sz000002");
  EXPECT_EQ(added.Name, "万科A");
  EXPECT_EQ(added.Last, "9.5");
  EXPECT_EQ(FileBytes("zxg.data"),
            EncodeGb18030("sh000001|上证指数|||\r\nsh600000|浦发银行|10|1000|长期\r\n"
                          "sz000002|万科A|9.8|300|低估"));
  ASSERT_EQ(Grid().RowCount(), 4);
  EXPECT_EQ(Grid().CellText(3, 1), "sz000002");
  EXPECT_EQ(Grid().CellText(3, 2), "万科A");
  EXPECT_EQ(Grid().CellText(3, 5), "9.5");
  EXPECT_EQ(Grid().TextColour(3, 5), kGridGreen);
  EXPECT_EQ(List().RefreshAbortFlag, 0);

  // The editor keeps its texts: a second click reports the duplicate.
  EXPECT_EQ(CodeBox()->text(), QString::fromUtf8(" sz 000002　"));
  server_.ClearLog();
  QTest::mouseClick(AddButton(), Qt::LeftButton);
  EXPECT_EQ(LastMessage(), "该自选股已经在列表中，请不要重复添加");
  EXPECT_EQ(server_.RequestCount(), 0u);
  EXPECT_EQ(List().Size(), 3u);
}

TEST_F(WatchEditAddTest, EmptyBuyDataIsStoredEmpty) {
  StartWithTwo();
  TypeCode("SZ000002");
  QTest::mouseClick(AddButton(), Qt::LeftButton);
  ASSERT_EQ(List().Size(), 3u);
  EXPECT_EQ(List().Entries().back().EntryPrice, "");
  EXPECT_EQ(List().Entries().back().ShareCount, "");
  EXPECT_EQ(List().Entries().back().BuyReason, "");
  EXPECT_TRUE(FileBytes("zxg.data").ends_with(EncodeGb18030("\r\nsz000002|万科A|||")));
}

TEST_F(WatchEditAddTest, The201stStockIsRefusedAfterItsLookup) {
  Start(WatchLines(200));
  service_.SetQuote("sz000002", TestQuote("万科A"));
  const std::string file = FileBytes("zxg.data");
  TypeCode("sz000002");
  QTest::mouseClick(AddButton(), Qt::LeftButton);
  EXPECT_EQ(LastMessage(), "不能超过200个自选股");
  EXPECT_EQ(LastCaption(), "提示");
  EXPECT_EQ(server_.RequestCount(), 1u);
  EXPECT_EQ(List().Size(), 200u);
  EXPECT_EQ(Grid().RowCount(), 201);
  EXPECT_EQ(FileBytes("zxg.data"), file);
}

TEST_F(WatchEditAddTest, AnAddWaitsForARunningPassAndStopsIt) {
  Start(WatchLines(3));
  for (int i = 0; i < 3; ++i) service_.SetQuote("sh60000" + std::to_string(i), TestQuote("x", "11"));
  service_.SetQuote("sz000002", TestQuote("万科A"));
  server_.SetLatency(std::chrono::milliseconds(200));
  Watch().StartLiveRefresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.RequestCount() >= 1; }, 5000));
  TypeCode("sz000002");
  QTest::mouseClick(AddButton(), Qt::LeftButton);
  EXPECT_EQ(LastMessage(), "万科A已经添加成功，位于自选股列表最后");
  ASSERT_TRUE(QTest::qWaitFor([&] { return List().RefreshBusyFlag == 0; }, 5000));
  Watch().StopLiveRefresh();
  // The pass stopped at the change: the stocks behind the first were not asked for.
  EXPECT_EQ(service_.RequestCount("sh600001"), 0u);
  EXPECT_EQ(List().Size(), 4u);
}

// Against a slow quote service the window keeps handling events while the
// add waits for its two requests, with the button disabled; the messages
// and the result are those of a quick service.
TEST_F(WatchEditAddTest, TheWindowAnswersWhileTheAddWaitsForTheQuoteService) {
  StartWithTwo();
  server_.SetLatency(std::chrono::milliseconds(400));
  TypeCode("sz000002");
  int ticks = 0;
  bool buttonDisabled = true;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    ++ticks;
    buttonDisabled = buttonDisabled && !AddButton()->isEnabled();
  });
  ticker.start(50);
  QTabWidget* tabs = app_->window->Tabs();
  QTimer::singleShot(200, [&] { tabs->setCurrentIndex(app_->window->FindTabByName("多股监盘")); });
  QTest::mouseClick(AddButton(), Qt::LeftButton);
  ticker.stop();

  EXPECT_GE(ticks, 10);  // two requests of 400 ms
  EXPECT_TRUE(buttonDisabled);
  EXPECT_EQ(tabs->currentIndex(), app_->window->FindTabByName("多股监盘"));
  EXPECT_TRUE(AddButton()->isEnabled());
  ASSERT_EQ(Messages(), 1u);
  EXPECT_EQ(LastMessage(), "万科A已经添加成功，位于自选股列表最后");
  ASSERT_EQ(List().Size(), 3u);
  EXPECT_EQ(List().Entries().back().Last, "9.5");
  EXPECT_EQ(service_.RequestCount("sz000002"), 2u);
  EXPECT_EQ(List().RefreshAbortFlag, 0);
}

// Typing limits of the buy-data boxes, and the share count rewritten when
// its box loses the focus.
TEST_F(WatchEditAddTest, BuyDataBoxesLimitWhatCanBeTyped) {
  Start("");
  QLineEdit* price = Edit("编辑框_自选股mrjg");
  QLineEdit* shares = Edit("编辑框_自选股mrgs");
  QLineEdit* reason = Edit("编辑框_自选股mrly");
  Type(price, "1a2.5-x,");
  EXPECT_EQ(price->text(), "12.5-");

  struct Case {
    const char* typed;
    const char* shown;  // after the focus left
  };
  for (const Case& c : {Case{"12a-3", "12"}, Case{"0", ""}, Case{"-", ""}, Case{"007", "7"},
                        Case{"-250", "-250"}, Case{"99999999999", "2147483647"},
                        Case{"-99999999999", "-2147483648"}}) {
    Retype(shares, QString::fromUtf8(c.typed));
    reason->setFocus();
    EXPECT_EQ(shares->text(), QString::fromUtf8(c.shown)) << c.typed;
  }

  Type(reason, QString(70, QChar(0x957F)));  // "长" x 70
  EXPECT_EQ(reason->text().size(), 60);
  // The code box is free text.
  Type(CodeBox(), "sz 0-x");
  EXPECT_EQ(CodeBox()->text(), "sz 0-x");
}

}  // namespace
}  // namespace qv::test
