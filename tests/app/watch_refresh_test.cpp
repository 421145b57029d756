// Live refresh, manual profit calculation and closing, through the real
// widgets against the fake quote service on 127.0.0.1.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/app_context.h"
#include "platform/qt_paths.h"
#include "app/startup.h"
#include "calculator/single_trade.h"
#include "common/encoding.h"
#include "common/file_io.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_quote_service.h"
#include "platform/curl_http_client.h"
#include "platform/ui_dispatch.h"
#include "platform/window_timer.h"
#include "platform/worker.h"
#include "support/fake_dialogs.h"
#include "support/fake_shell.h"
#include "support/program_fixture.h"
#include "support/test_quote.h"
#include "ui/main_window.h"
#include "watchlist/profit_calculator.h"
#include "watchlist/watch_grid.h"
#include "watchlist/watch_list_controller.h"

namespace qv::test {
namespace {

using namespace std::chrono_literals;

QuoteRecord Quote(const std::string& name, const char* last, const char* prevClose = "10") {
  QuoteRecord q = BaseQuote(name, last, prevClose);
  q.High = last;
  q.Low = prevClose;
  q.Volume = "123456";
  q.Amount = "98765432";
  return q;
}

const char* const kCodes[] = {"sh600000", "sz000002", "sh601398"};

class WatchRefreshTest : public ProgramFixture {
 protected:
  // Starts the program on a watch list of `lines` ("" for none).
  void Start(const std::string& lines, HttpLimits limits = {}) {
    StartProgram({.fakeHosts = {"quote"}, .watchList = lines, .limits = limits});
  }
  void StartWithThreeStocks(HttpLimits limits = {}) {
    Start("sh600000|浦发银行|10|1000|长期\r\nsz000002|万科A|10|100|\r\nsh601398|工商银行|||", limits);
    service_.SetQuote(kCodes[0], Quote("浦发银行", "10.5"));
    service_.SetQuote(kCodes[1], Quote("万科A", "9.5"));
    service_.SetQuote(kCodes[2], Quote("工商银行", "10"));
  }

  std::filesystem::path Dir() const { return ProgramDir(); }
  WatchListController& Watch() { return *app_->watchList; }
  WatchList& List() { return Watch().List(); }
  WatchGrid& Grid() { return Watch().Grid(); }
  template <class T>
  T* Find(const char* name) {
    return app_->window->findChild<T*>(QString::fromUtf8(name));
  }
  QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
  QString Cell(int row, int col) { return Grid().CellText(row, col); }

  bool WaitForRequests(std::size_t n, int ms = 5000) {
    return QTest::qWaitFor([&] { return server_.RequestCount() >= n; }, ms);
  }
  bool WaitForIdle(int ms = 10000) {
    return QTest::qWaitFor([&] { return List().RefreshBusyFlag == 0 && RunningWorkers() == 0; }, ms);
  }
  void RunOnePass() {
    Watch().StartLiveRefresh();
    ASSERT_TRUE(WaitForIdle());
    Watch().StopLiveRefresh();
  }
};

TEST_F(WatchRefreshTest, StartRunsAPassAtOnceAndStopEndsTheRefresh) {
  StartWithThreeStocks();
  int offUiWrites = 0;
  QAbstractItemModel* model = Grid().model();
  QObject::connect(
      model, &QAbstractItemModel::dataChanged, model, [&] { offUiWrites += IsUiThread() ? 0 : 1; },
      Qt::DirectConnection);

  QPushButton* start = Button("按钮_启动实时行情");
  QPushButton* stop = Button("按钮_停止实时行情");
  start->click();
  EXPECT_FALSE(start->isEnabled());
  EXPECT_TRUE(stop->isEnabled());
  EXPECT_EQ(Find<QLabel>("标签_实时状态")->text(), "状态：实时接收系统已启动(10秒刷新)");
  EXPECT_EQ(app_->window->Timer("时钟_实时行情")->Period(), 10000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(3, 5) == "10"; }, 10000));
  ASSERT_TRUE(WaitForIdle());

  std::vector<std::string> asked;
  for (const FakeRequest& r : server_.Requests()) asked.push_back(r.path);
  EXPECT_EQ(asked, (std::vector<std::string>{"/list=sh600000", "/list=sz000002", "/list=sh601398"}));
  EXPECT_EQ(Cell(1, 5), "10.5");
  EXPECT_EQ(Cell(1, 7), "5");
  EXPECT_EQ(Cell(2, 5), "9.5");
  EXPECT_EQ(Cell(2, 6), "-0.5");
  EXPECT_EQ(Cell(1, 16), "9877");
  EXPECT_EQ(Cell(1, 17), "1235");
  EXPECT_EQ(Cell(1, 14), "");  // profits come from the manual calculation only
  EXPECT_EQ(Grid().TextColour(1, 5), kGridRed);
  EXPECT_EQ(Grid().TextColour(2, 2), kGridGreen);
  EXPECT_EQ(Grid().TextColour(3, 5), kGridWhite);
  EXPECT_EQ(Grid().TextColour(1, 8), kGridRed);
  EXPECT_EQ(Grid().TextColour(1, 10), kGridWhite);  // the low equals the previous close
  EXPECT_EQ(offUiWrites, 0);

  stop->click();
  EXPECT_TRUE(start->isEnabled());
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_EQ(Find<QLabel>("标签_实时状态")->text(), "状态：实时接收系统关闭");
  EXPECT_EQ(app_->window->Timer("时钟_实时行情")->Period(), 0);
  EXPECT_EQ(List().RefreshAbortFlag, 1);
}

TEST_F(WatchRefreshTest, TicksNeverStartASecondPassWhileOneRuns) {
  StartWithThreeStocks();
  server_.SetLatency(150ms);
  WindowTimer* timer = app_->window->Timer("时钟_实时行情");
  Watch().StartLiveRefresh();
  ASSERT_TRUE(WaitForRequests(1));
  for (int i = 0; i < 5; ++i) {
    Watch().OnRefreshTimerTick();
    EXPECT_EQ(timer->Period(), 10000);
  }
  ASSERT_TRUE(WaitForIdle());
  EXPECT_EQ(server_.RequestCount(), 3u);
  // Once the pass has ended, the next tick starts another.
  Watch().OnRefreshTimerTick();
  ASSERT_TRUE(WaitForRequests(4));
  ASSERT_TRUE(WaitForIdle());
  EXPECT_EQ(server_.RequestCount(), 6u);
}

TEST_F(WatchRefreshTest, StopDuringAPassLeavesTheGridAsBeforeThePass) {
  StartWithThreeStocks();
  RunOnePass();
  ASSERT_EQ(Cell(1, 5), "10.5");
  service_.SetQuote(kCodes[0], Quote("浦发银行", "11"));
  service_.SetQuote(kCodes[1], Quote("万科A", "11"));
  server_.ClearLog();
  server_.SetLatency(300ms);

  Button("按钮_启动实时行情")->click();
  ASSERT_TRUE(WaitForRequests(1));
  Button("按钮_停止实时行情")->click();
  ASSERT_TRUE(WaitForIdle());
  QTest::qWait(50);
  EXPECT_EQ(server_.RequestCount(), 1u);
  EXPECT_EQ(Cell(1, 5), "10.5");
  EXPECT_EQ(Cell(2, 5), "9.5");
  EXPECT_EQ(Grid().TextColour(1, 5), kGridRed);
}

// A service that stops answering mid-pass: the pass goes on with the next
// stock after the time-out; a stop ends it before the next stock.
TEST_F(WatchRefreshTest, ServiceThatStopsAnsweringMidPass) {
  StartWithThreeStocks(HttpLimits{500, 400});
  server_.SetFailure(FakeFailure::Hang, "/list=sz000002");
  RunOnePass();
  EXPECT_EQ(Cell(1, 5), "10.5");
  EXPECT_EQ(Cell(2, 5), "");
  EXPECT_EQ(Cell(3, 5), "10");
  EXPECT_EQ(service_.RequestCount(kCodes[2]), 1u);

  Button("按钮_启动实时行情")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return service_.RequestCount(kCodes[1]) >= 2; }, 5000));
  Button("按钮_停止实时行情")->click();
  ASSERT_TRUE(WaitForIdle());
  EXPECT_EQ(service_.RequestCount(kCodes[2]), 1u);
}

// Answers with scripted captions, as the calculator's labels would show them.
class ScriptedProfits : public ProfitCalculator {
 public:
  explicit ScriptedProfits(std::vector<std::string> profits) : profits_(std::move(profits)) {}
  void SetTransferFee(bool) override {}
  void SetBuyPrice(const std::string&) override {}
  void SetBuyShares(const std::string&) override {}
  void SetSellPrice(const std::string&) override {}
  void SetSellShares(const std::string&) override { ++n_; }
  std::string ProfitText() const override { return n_ <= profits_.size() ? profits_[n_ - 1] : "0"; }
  std::string ProfitRatioText() const override { return "12.5%"; }

 private:
  std::vector<std::string> profits_;
  std::size_t n_ = 0;
};

TEST_F(WatchRefreshTest, TotalLabelDropsTheFractionAfterEveryStock) {
  Start("sh600000|a|10|100|\r\nsz000002|b|10|100|");
  service_.SetQuote(kCodes[0], Quote("a", "10.5"));
  service_.SetQuote(kCodes[1], Quote("b", "9.5"));
  RunOnePass();
  struct Case {
    std::vector<std::string> profits;
    const char* caption;
  };
  const std::vector<Case> cases = {
      {{"0.6", "0.6"}, "总盈亏:0"}, {{"10.7", "20.6"}, "总盈亏:30"}, {{"-12.8", "0"}, "总盈亏:-12"}};
  for (const Case& c : cases) {
    Watch().SetProfitCalculator(
        [&c] { return std::make_unique<ScriptedProfits>(c.profits); });
    Button("按钮_手工计算盈利")->click();
    EXPECT_EQ(Find<QLabel>("标签_总盈亏")->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(Cell(1, 14).toStdString(), c.profits[0]);
    EXPECT_EQ(Cell(1, 15), "12.5");
    EXPECT_EQ(List().RefreshAbortFlag, 0);
    EXPECT_EQ(List().RefreshBusyFlag, 0);
  }
  EXPECT_EQ(Grid().TextColour(1, 14), kGridGreen);  // -12.8
  EXPECT_EQ(Grid().TextColour(2, 14), kGridWhite);  // 0
}

TEST_F(WatchRefreshTest, ProfitsOfEveryHoldingAndTheirTotal) {
  Start("sh600000|浦发银行|10|1000|\r\nsz000002|万科A|10|100|\r\nsh601398|工商银行|5|100|");
  service_.SetQuote(kCodes[0], Quote("浦发银行", "10.5"));
  service_.SetQuote(kCodes[1], Quote("万科A", "10"));
  service_.SetQuote(kCodes[2], Quote("工商银行", "0.000"));  // suspended
  // Before any refresh there is no last price: nothing is computed.
  Button("按钮_手工计算盈利")->click();
  EXPECT_EQ(Find<QLabel>("标签_总盈亏")->text(), "总盈亏:0");
  EXPECT_EQ(Cell(1, 14), "");

  RunOnePass();
  Button("按钮_手工计算盈利")->click();
  EXPECT_EQ(Cell(1, 14), "426.8");
  EXPECT_EQ(Cell(1, 15), "4.27");
  EXPECT_EQ(Cell(2, 14), "-11");
  EXPECT_EQ(Cell(2, 15), "-1.1");
  EXPECT_EQ(Cell(3, 14), "");
  EXPECT_EQ(Cell(3, 15), "");
  EXPECT_EQ(Find<QLabel>("标签_总盈亏")->text(), "总盈亏:415");
  EXPECT_EQ(Grid().TextColour(1, 14), kGridRed);
  EXPECT_EQ(Grid().TextColour(2, 14), kGridGreen);
  EXPECT_EQ(Grid().TextColour(2, 15), kGridGreen);
  EXPECT_EQ(Grid().TextColour(2, 5), kGridWhite);  // last equals the previous close
  // Profits are not stored.
  EXPECT_EQ(*ReadFileBytes(Dir() / "zxg.data"),
            EncodeGb18030("sh600000|浦发银行|10|1000|\r\nsz000002|万科A|10|100|\r\nsh601398|工商银行|5|100|"));
}

// Stand-in controls of the fee calculator, for a window without its tab:
// every write recomputes the labels, as the calculator tab does.
struct CalculatorStandIn {
  explicit CalculatorStandIn(QWidget* page) {
    ghf = new QCheckBox(page);
    ghf->setObjectName("选择框ghf");
    ghf->setChecked(true);
    for (auto [box, name] : {std::pair{&price, "编辑框单价"}, std::pair{&shares, "编辑框股数"},
                             std::pair{&sellPrice, "编辑框mcdj"}, std::pair{&sellShares, "编辑框mcgs"}}) {
      *box = new QLineEdit(page);
      (*box)->setObjectName(QString::fromUtf8(name));
      QObject::connect(*box, &QLineEdit::textChanged, *box, [this] { Recalculate(); });
    }
    QObject::connect(ghf, &QCheckBox::toggled, ghf, [this] { Recalculate(); });
    yl = new QLabel("0.00", page);
    yl->setObjectName("标签yl");
    bl = new QLabel("0.00%", page);
    bl->setObjectName("标签bl");
  }
  void Recalculate() {
    SingleTradeFields f;
    f.fees.transferFee = ghf->isChecked();
    f.buyPrice = price->text().toStdString();
    f.buyShares = shares->text().toStdString();
    f.sellPrice = sellPrice->text().toStdString();
    f.sellShares = sellShares->text().toStdString();
    const SingleTradeLabels labels = RecalculateSingleTrade(f);
    yl->setText(QString::fromStdString(labels.profit));
    bl->setText(QString::fromStdString(labels.profitRatio));
  }
  QCheckBox* ghf;
  QLineEdit *price, *shares, *sellPrice, *sellShares;
  QLabel *yl, *bl;
};

// The profit calculation writes each holding into the fee calculator's own
// controls and reads its labels back.
TEST_F(WatchRefreshTest, ProfitsGoThroughTheCalculatorsControls) {
  Start("sh600000|浦发银行|10|1000|\r\nsz000002|万科A|10|100|");
  service_.SetQuote(kCodes[0], Quote("浦发银行", "10.5"));
  service_.SetQuote(kCodes[1], Quote("万科A", "10"));
  RunOnePass();
  std::unique_ptr<CalculatorStandIn> standIn;
  if (!Find<QLineEdit>("编辑框单价")) {
    standIn = std::make_unique<CalculatorStandIn>(app_->window->PageByName("股票计算器"));
  }
  auto* ghf = Find<QCheckBox>("选择框ghf");
  ASSERT_NE(ghf, nullptr);
  ASSERT_TRUE(ghf->isChecked());
  QStringList writes;
  for (const char* name : {"编辑框单价", "编辑框股数", "编辑框mcdj", "编辑框mcgs"}) {
    QLineEdit* box = Find<QLineEdit>(name);
    ASSERT_NE(box, nullptr) << name;
    QObject::connect(box, &QLineEdit::textChanged, box, [&writes, name] { writes << name; });
  }
  QObject::connect(ghf, &QCheckBox::toggled, ghf, [&writes] { writes << "选择框ghf"; });

  Button("按钮_手工计算盈利")->click();
  EXPECT_EQ(Cell(1, 14), "426.8");
  EXPECT_EQ(Cell(1, 15), "4.27");
  EXPECT_EQ(Cell(2, 14), "-11");
  EXPECT_EQ(Cell(2, 15), "-1.1");
  EXPECT_EQ(Find<QLabel>("标签_总盈亏")->text(), "总盈亏:415");
  // Every write that changed a control, in order: the check box was already
  // checked for the first (Shanghai) stock, and the second has the same buy price.
  EXPECT_EQ(writes, (QStringList{"编辑框单价", "编辑框股数", "编辑框mcdj", "编辑框mcgs", "选择框ghf",
                                 "编辑框股数", "编辑框mcdj", "编辑框mcgs"}))
      << qPrintable(writes.join(","));
  // The calculator keeps the last stock.
  EXPECT_FALSE(ghf->isChecked());
  EXPECT_EQ(Find<QLineEdit>("编辑框单价")->text(), "10");
  EXPECT_EQ(Find<QLineEdit>("编辑框mcdj")->text(), "10");
  EXPECT_EQ(Find<QLineEdit>("编辑框mcgs")->text(), "100");
  EXPECT_EQ(Find<QLabel>("标签yl")->text(), "-11");
  EXPECT_EQ(Find<QLabel>("标签bl")->text(), "-1.1%");
}

TEST_F(WatchRefreshTest, ClosingDuringAPassThatNeverAnswers) {
  StartWithThreeStocks();
  const std::string before = *ReadFileBytes(Dir() / "zxg.data");
  server_.SetFailure(FakeFailure::Hang);
  app_->window->show();
  Button("按钮_启动实时行情")->click();
  ASSERT_TRUE(WaitForRequests(1));

  QElapsedTimer clock;
  clock.start();
  app_->window->close();
  const qint64 closing = clock.elapsed();
  // One second of waiting, then closed: far from the 8 s transfer limit the
  // request would take (the upper bound leaves room for a loaded machine).
  EXPECT_GE(closing, 990);
  EXPECT_LT(closing, 4000);
  EXPECT_EQ(List().RefreshAbortFlag, 1);
  EXPECT_EQ(Find<QLabel>("标签_实时状态")->text(), "状态：实时接收系统关闭");

  // The end of the process: the request in flight is cut short.
  clock.restart();
  app_.reset();
  EXPECT_TRUE(ShutdownWorkers(1500ms));
  EXPECT_LT(clock.elapsed(), 4000);
  detail::ResetWorkerShutdownForTests();
  EXPECT_EQ(server_.RequestCount(), 1u);
  EXPECT_EQ(*ReadFileBytes(Dir() / "zxg.data"), before);
}

TEST_F(WatchRefreshTest, ClosingWithoutAPassClosesAtOnce) {
  StartWithThreeStocks();
  app_->window->show();
  QElapsedTimer clock;
  clock.start();
  app_->window->close();
  EXPECT_LT(clock.elapsed(), 900);  // no part of the one-second wait for a pass
}

// A change of the list during a pass waits for the stock in flight while
// the window keeps handling events; the pass ends and does not touch the grid.
TEST_F(WatchRefreshTest, ListChangeDuringAPassWaitsWithEvents) {
  StartWithThreeStocks();
  server_.SetLatency(400ms);
  Watch().StartLiveRefresh();
  ASSERT_TRUE(WaitForRequests(1));
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(5);
  QElapsedTimer clock;
  clock.start();
  const bool saved =
      Watch().ChangeList([](std::vector<WatchEntry>& entries) { entries.erase(entries.begin()); });
  const qint64 waited = clock.elapsed();
  ticker.stop();
  EXPECT_TRUE(saved);
  EXPECT_GT(waited, 100);
  EXPECT_GT(ticks, 10);
  EXPECT_EQ(List().RefreshAbortFlag, 0);
  ASSERT_TRUE(WaitForIdle());
  EXPECT_EQ(server_.RequestCount(), 1u);
  EXPECT_EQ(List().Size(), 2u);
  EXPECT_EQ(*ReadFileBytes(Dir() / "zxg.data"),
            EncodeGb18030("sz000002|万科A|10|100|\r\nsh601398|工商银行|||"));
  EXPECT_EQ(Cell(1, 1), "sh600000");  // the grid is the editor's to rewrite
  EXPECT_EQ(Cell(1, 5), "");
  // The refresh goes on with the next tick.
  server_.SetLatency(0ms);
  Watch().OnRefreshTimerTick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(1, 1) == "sz000002" && Cell(1, 5) == "9.5"; }, 5000));
  EXPECT_EQ(Grid().RowCount(), 3);
}

}  // namespace
}  // namespace qv::test
