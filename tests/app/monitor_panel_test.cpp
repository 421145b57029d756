// The tab "多股监盘" through its widgets against the fake quote service:
// the design state, the panels' texts and colours, failed reads, enabling,
// the tick's order and the settings.
#include <QAction>
#include <QElapsedTimer>
#include <QTimer>
#include <QFontMetrics>
#include <QMenu>
#include <QTabWidget>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "common/settings.h"
#include "fakes/quote_answer_format.h"
#include "monitor/monitor_tab.h"
#include "monitor_fixture.h"
#include "watchlist/stock_menu.h"
#include "watchlist/watch_edit_feature.h"
#include "watchlist/watch_grid.h"
#include "watchlist/watch_list_controller.h"

namespace qv::test {
namespace {

using namespace std::chrono_literals;

class MonitorPanelTest : public MonitorFixture {};

// The names of the value labels of slot n (1..4), in the panel's order.
std::vector<std::string> ValueLabels(int n) {
  const std::string even = n == 1 ? "" : std::to_string(2 * n - 2);
  const std::string odd = n == 1 ? "" : std::to_string(2 * n - 1);
  const std::string name = n == 1 ? "" : std::to_string(n - 1);
  return {"标签股票名称" + name, "标签成交股数" + odd, "标签成交额" + odd, "标签最新" + even,
          "标签涨幅" + even,     "标签今开" + even,     "标签最高" + even,   "标签最高涨幅" + odd,
          "标签最低" + even,     "标签最低涨幅" + odd,  "标签昨收" + even,   "标签时间" + even};
}

TEST_F(MonitorPanelTest, DesignStateNamesAndBookNumbering) {
  StartMonitor();
  const char* sell[] = {"卖一", "卖二", "卖三", "卖四", "卖五"};
  const char* buy[] = {"买一", "买二", "买三", "买四", "买五"};
  for (int n = 1; n <= 4; ++n) {
    for (const std::string& name : ValueLabels(n)) EXPECT_NE(Label(name), nullptr) << name;
    for (int level = 1; level <= 5; ++level) {
      const int number = n == 1 ? level : 5 * n + 1 - level;
      EXPECT_EQ(Text(N("标签卖价", number)), sell[level - 1]) << n << "/" << level;
      EXPECT_EQ(Text(N("标签买价", number)), buy[level - 1]) << n << "/" << level;
      EXPECT_NE(Label(N("标签卖股", number)), nullptr);
      EXPECT_NE(Label(N("标签买股", number)), nullptr);
    }
    EXPECT_FALSE(EnableBox(n)->isChecked());
    EXPECT_EQ(EnableBox(n)->text(), "启用该监控模块");
    EXPECT_FALSE(CodeEdit(n)->isEnabled());
    EXPECT_EQ(EditBackground(CodeEdit(n)), kBgrGrey);
    EXPECT_FALSE(ReadButton(n)->isEnabled());
    EXPECT_EQ(ReadButton(n)->text(), "读取");
    EXPECT_FALSE(AlertBox(n)->isEnabled());
    EXPECT_FALSE(Comparator(n)->isEnabled());
    EXPECT_EQ(Comparator(n)->currentText(), "≥");
    EXPECT_EQ(Comparator(n)->itemText(1), "≤");
    EXPECT_FALSE(Threshold(n)->isEnabled());
    EXPECT_EQ(EditBackground(Threshold(n)), kBgrGrey);
    EXPECT_FALSE(StartButton(n)->isEnabled());
    EXPECT_EQ(Status(n), "状态:已停止");
    EXPECT_EQ(State().AlertLatch[n - 1], 1);
  }
  EXPECT_EQ(Text("标签卖价10"), "卖一");  // level 1 of slot 2
  EXPECT_EQ(Text("标签卖价6"), "卖五");
  // No keys of section "alter": the pop-up on, the sound off.
  EXPECT_TRUE(Find<QCheckBox>("选择框_提示框")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("选择框_播放提示音")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("选择框_短信")->isChecked());
  EXPECT_TRUE(Find<QPlainTextEdit>("编辑框1")->toPlainText().startsWith("注意：上海的股票请在代码前加sh"));
  EXPECT_TRUE(Find<QPlainTextEdit>("编辑框_预警记录")->toPlainText().isEmpty());
  EXPECT_EQ(Window().Timer(QStringLiteral("时钟4"))->Period(), 0);  // stopped by the fixture
}

// Every control of the tab inside the page, no two controls of a panel
// overlapping, and every label's text within its box, before and after a
// read of a long-valued quote.
TEST_F(MonitorPanelTest, LayoutKeepsTextsInsideTheirBoxes) {
  StartMonitor();
  QTabWidget* tabs = Window().Tabs();
  tabs->setCurrentIndex(Window().FindTabByName(QString::fromUtf8(kMonitorTabName)));
  Window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  QWidget* page = Window().PageByName(QString::fromUtf8(kMonitorTabName));

  QuoteRecord wide = MonitorQuote("上证指数", "3245.123", "3600.000");
  wide.High = "3999.999";
  wide.Low = "3240.001";
  wide.Volume = "123456789012";
  wide.Amount = "987654321012";
  for (int i = 10; i < 30; ++i) wide.Field(i) = i % 2 ? "3245.123" : "987654321";
  service_.SetQuote("sh000001", wide);
  for (int n = 1; n <= 4; ++n) EnableWithCode(n, "sh000001");
  Tick();
  ASSERT_EQ(Text("标签成交额7"), "98765432 万元");
  ASSERT_EQ(Text("标签最低涨幅7"), "-10%");

  const QRect pageRect = page->rect();
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(page) || w->parentWidget() == nullptr) continue;
    const QRect inPage(w->mapTo(page, QPoint(0, 0)), w->size());
    EXPECT_TRUE(pageRect.contains(inPage)) << w->objectName().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap()) {
      const int need = label->fontMetrics().horizontalAdvance(label->text());
      EXPECT_LE(need, label->contentsRect().width()) << label->objectName().toStdString() << " "
                                                     << label->text().toStdString();
    }
  }
  for (int n = 1; n <= 4; ++n) {
    QWidget* panel = page->findChild<QWidget*>(QString::fromStdString(N("面板_监盘", n)));
    ASSERT_NE(panel, nullptr);
    const QList<QWidget*> kids = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (int a = 0; a < kids.size(); ++a) {
      for (int b = a + 1; b < kids.size(); ++b) {
        if (qobject_cast<QFrame*>(kids[a]) && !qobject_cast<QLabel*>(kids[a])) continue;
        if (qobject_cast<QFrame*>(kids[b]) && !qobject_cast<QLabel*>(kids[b])) continue;
        EXPECT_FALSE(kids[a]->geometry().intersects(kids[b]->geometry()))
            << kids[a]->objectName().toStdString() << " / " << kids[b]->objectName().toStdString();
      }
    }
  }
}

TEST_F(MonitorPanelTest, ReadShowsUnitsPricesAndColours) {
  StartMonitor();
  QuoteRecord q = MonitorQuote("浦发银行", "10.00", "10.00");  // last equals the previous close
  q.High = "10.50";
  q.Low = "9.50";
  q.Open = "9.90";
  service_.SetQuote("sh600000", q);
  EnableWithCode(2, "sh600000");
  EXPECT_TRUE(CodeEdit(2)->isEnabled());
  EXPECT_EQ(EditBackground(CodeEdit(2)), kBgrWhite);
  EXPECT_TRUE(ReadButton(2)->isEnabled());
  EXPECT_TRUE(AlertBox(2)->isEnabled());
  Read(2);

  EXPECT_EQ(Text("标签股票名称1"), "浦发银行");
  EXPECT_EQ(Text("标签成交额3"), "235 万元");
  EXPECT_EQ(Text("标签成交股数3"), "457 手");
  EXPECT_EQ(Text("标签买股10"), "3");  // 250 shares
  EXPECT_EQ(Text("标签卖股10"), "2");  // 249 shares
  EXPECT_EQ(Text("标签买价10"), "9.99");
  EXPECT_EQ(Text("标签卖价10"), "10.01");
  EXPECT_EQ(Text("标签买股6"), "1");  // level 5: 100 shares
  EXPECT_EQ(Text("标签最新2"), "10.00");
  EXPECT_EQ(Text("标签涨幅2"), "0%");
  EXPECT_EQ(Text("标签最高涨幅3"), "5%");
  EXPECT_EQ(Text("标签最低涨幅3"), "-5%");
  EXPECT_EQ(Text("标签时间2"), "2015-04-03 14:05:09");
  struct Colour {
    const char* label;
    unsigned bgr;
  } colours[] = {
      {"标签最新2", kBgrRed},   {"标签涨幅2", kBgrRed},     // equality is red
      {"标签最高2", kBgrRed},   {"标签最高涨幅3", kBgrRed},
      {"标签最低2", kBgrGreen}, {"标签最低涨幅3", kBgrGreen},
      {"标签今开2", kBgrGreen},
  };
  for (const Colour& c : colours) EXPECT_EQ(LabelColour(Label(c.label)), c.bgr) << c.label;
  EXPECT_EQ(State().SlotQuote[1].Name, "浦发银行");

  // A suspended stock: no trade price, changes "0", the last green.
  QuoteRecord suspended = MonitorQuote("停牌股", "0.000", "10.00");
  service_.SetQuote("sh600000", suspended);
  Read(2);
  EXPECT_EQ(Text("标签最新2"), "0.000");
  for (const char* change : {"标签涨幅2", "标签最高涨幅3", "标签最低涨幅3"}) {
    EXPECT_EQ(Text(change), "0%") << change;
  }
  EXPECT_EQ(LabelColour(Label("标签最新2")), kBgrGreen);
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(MonitorPanelTest, FailedReadsKeepEveryTextAndRecolour) {
  StartMonitor();
  // A first read that fails colours the untouched panel red.
  EnableWithCode(3, "");
  Read(3);
  EXPECT_EQ(Text("标签股票名称2"), "股票名称");
  EXPECT_EQ(Text("标签最新4"), "最新:");
  for (const char* label : {"标签最新4", "标签涨幅4", "标签最高4", "标签最低4", "标签今开4"}) {
    EXPECT_EQ(LabelColour(Label(label)), kBgrRed) << label;
  }

  service_.SetQuote("sh600000", MonitorQuote("浦发银行", "10.20"));
  CodeEdit(3)->setText("sh600000");
  Read(3);
  ASSERT_EQ(Text("标签最新4"), "10.20");
  QStringList before;
  for (const std::string& name : ValueLabels(3)) before << Text(name);
  const QuoteRecord kept = State().SlotQuote[2];

  struct Bad {
    const char* what;
    std::function<void(FakeQuoteService&, FakeHttpServer&)> set;
    const char* code;
  };
  const std::vector<std::string> values = QuoteServiceValues(MonitorQuote("坏", "11"));
  const Bad bad[] = {
      {"empty body", [](FakeQuoteService& s, FakeHttpServer&) { s.SetBody("sh600000", ""); },
       "sh600000"},
      {"cut short", [&](FakeQuoteService& s, FakeHttpServer&) {
         s.SetBody("sh600000", "var hq_str_sh600000=\"浦发银行,10.1,10.0,10.3");
       }, "sh600000"},
      {"31 values", [&](FakeQuoteService& s, FakeHttpServer&) {
         s.SetValues("sh600000", std::vector<std::string>(values.begin(), values.begin() + 31));
       }, "sh600000"},
      {"HTML error page", [](FakeQuoteService&, FakeHttpServer& server) {
         server.SetFailure(FakeFailure::ErrorPage);
       }, "sh600000"},
      {"server error", [](FakeQuoteService&, FakeHttpServer& server) {
         server.SetFailure(FakeFailure::ServerError);
       }, "sh600000"},
      {"unknown code", [](FakeQuoteService& s, FakeHttpServer&) { s.Remove("sh600000"); },
       "sh600000"},
      {"upper case", [](FakeQuoteService&, FakeHttpServer&) {}, "SH600000"},
      {"blanks", [](FakeQuoteService&, FakeHttpServer&) {}, " sh600000 "},
  };
  for (const Bad& b : bad) {
    service_.SetQuote("sh600000", MonitorQuote("浦发银行", "10.20"));
    server_.SetFailure(FakeFailure::None);
    b.set(service_, server_);
    CodeEdit(3)->setText(QString::fromUtf8(b.code));
    Read(3);
    QStringList after;
    for (const std::string& name : ValueLabels(3)) after << Text(name);
    EXPECT_EQ(after, before) << b.what;
    EXPECT_EQ(State().SlotQuote[2], kept) << b.what;
  }
  server_.SetFailure(FakeFailure::None);
  EXPECT_TRUE(dialogs_.shown.empty());

  // 33 values (an index) and 34 (a stock) are answers like any other.
  std::vector<std::string> index = values;
  index.push_back("00");
  service_.SetValues("sh000001", index);
  CodeEdit(3)->setText("sh000001");
  Read(3);
  EXPECT_EQ(Text("标签股票名称2"), "坏");
  EXPECT_EQ(Text("标签最新4"), "11");
}

TEST_F(MonitorPanelTest, UntickingTheSlotSwitchesItsAlertOff) {
  StartMonitor();
  EnableWithCode(1, "sh600000");
  ArmAlert(1, "≥", "10");
  EXPECT_EQ(Status(1), "状态:已启动");
  EXPECT_EQ(State().AlertLatch[0], 0);
  EXPECT_TRUE(Threshold(1)->isEnabled());
  EXPECT_EQ(EditBackground(Threshold(1)), kBgrWhite);

  QTest::mouseClick(EnableBox(1), Qt::LeftButton, {}, QPoint(8, EnableBox(1)->height() / 2));
  EXPECT_FALSE(EnableBox(1)->isChecked());
  EXPECT_FALSE(CodeEdit(1)->isEnabled());
  EXPECT_EQ(EditBackground(CodeEdit(1)), kBgrGrey);
  EXPECT_FALSE(ReadButton(1)->isEnabled());
  EXPECT_FALSE(AlertBox(1)->isEnabled());
  EXPECT_FALSE(AlertBox(1)->isChecked());
  EXPECT_FALSE(Threshold(1)->isEnabled());
  EXPECT_EQ(EditBackground(Threshold(1)), kBgrGrey);
  EXPECT_FALSE(Comparator(1)->isEnabled());
  EXPECT_FALSE(StartButton(1)->isEnabled());
  EXPECT_EQ(Status(1), "状态:已停止");
  EXPECT_EQ(State().AlertLatch[0], 1);
  EXPECT_EQ(CodeEdit(1)->text(), "sh600000");  // the panel keeps its texts
}

TEST_F(MonitorPanelTest, TickReadsEnabledSlotsInOrderAndTestsEachBeforeTheNext) {
  StartMonitor();
  service_.SetQuote("sh600000", MonitorQuote("甲", "10.5"));
  service_.SetQuote("sz000002", MonitorQuote("乙", "9.5"));
  service_.SetQuote("sh601398", MonitorQuote("丙", "12"));
  EnableWithCode(1, "sh600000");
  EnableWithCode(2, "sz000002");
  EnableWithCode(4, "sh601398");
  CodeEdit(3)->setText("sz000001");  // slot 3 stays disabled: never read
  EnableWithCode(3, "");
  QTest::mouseClick(EnableBox(3), Qt::LeftButton, {}, QPoint(8, EnableBox(3)->height() / 2));
  ArmAlert(1, "≥", "10");
  ArmAlert(4, "≥", "10");
  // The record line of slot 1 is written before slot 2 is asked for.
  std::vector<std::size_t> requestsAtRecord;
  QObject::connect(Find<QPlainTextEdit>("编辑框_预警记录"), &QPlainTextEdit::textChanged,
                   &Window(), [&] { requestsAtRecord.push_back(server_.RequestCount("/list=sz000002")); });
  server_.ClearLog();
  Tick();

  std::vector<std::string> asked;
  for (const FakeRequest& r : server_.Requests()) {
    if (r.path.rfind("/list=", 0) == 0) asked.push_back(r.path);
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"/list=sh600000", "/list=sz000002", "/list=sh601398"}));
  ASSERT_EQ(requestsAtRecord.size(), 2u);
  EXPECT_EQ(requestsAtRecord[0], 0u);
  EXPECT_EQ(Text("标签股票名称"), "甲");
  EXPECT_EQ(Text("标签股票名称1"), "乙");
  EXPECT_EQ(Text("标签股票名称2"), "股票名称");
  EXPECT_EQ(Text("标签股票名称3"), "丙");
  const QStringList lines = RecordLines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("丙的价格：12--")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("甲的价格：10.5--")) << lines[1].toStdString();
}

// The service answers slowly; a tick is under way while "读取" of the same
// slot is clicked again and again: the slot is read one request at a time.
TEST_F(MonitorPanelTest, ReadClickedDuringATickNeverOverlapsTheSlotsRead) {
  StartMonitor();
  std::atomic<int> inFlight{0}, most{0}, served{0};
  const std::string line = QuoteAnswerLine(
      "sh600000", JoinValues(QuoteServiceValues(MonitorQuote("浦发银行", "10.5"))));
  server_.Get("/list=sh600000", [&](const FakeRequest&) {
    const int now = ++inFlight;
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
    std::this_thread::sleep_for(150ms);
    --inFlight;
    ++served;
    FakeResponse r;
    r.body = EncodeGb18030(line);
    return r;
  });
  EnableWithCode(1, "sh600000");
  Monitor().MonitorTick();
  EXPECT_TRUE(Monitor().TickRunning());
  Monitor().MonitorTick();  // a tick while one runs is dropped
  for (int i = 0; i < 3; ++i) ReadButton(1)->click();
  ASSERT_TRUE(WaitIdle());
  QCoreApplication::processEvents();
  EXPECT_EQ(most.load(), 1);
  EXPECT_EQ(served.load(), 2);  // the tick's read, then one for the clicks
  EXPECT_EQ(Text("标签股票名称"), "浦发银行");
}

// A service that never answers slot 1: the window keeps handling events,
// another slot is read meanwhile, and the tick goes on to slot 2 once the
// request has timed out.
TEST_F(MonitorPanelTest, AHangingServiceFreezesNothing) {
  ProgramOptions options;
  options.limits.totalTimeoutMs = 1500;
  StartMonitor(options);
  service_.SetQuote("sz000002", MonitorQuote("万科A", "9.8"));
  service_.SetQuote("sh601398", MonitorQuote("工商银行", "5.1"));
  server_.SetFailure(FakeFailure::Hang, "/list=sh600000");
  EnableWithCode(1, "sh600000");
  EnableWithCode(2, "sz000002");
  EnableWithCode(3, "sh601398");

  QElapsedTimer clock;
  clock.start();
  Monitor().MonitorTick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.RequestCount("/list=sh600000") == 1; }, 2000));
  // While slot 1 waits, the window answers and slot 3 is read at a click.
  int ticks = 0;
  QTimer beat;
  QObject::connect(&beat, &QTimer::timeout, [&] { ++ticks; });
  beat.start(10);
  ReadButton(3)->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Text("标签股票名称2") == "工商银行"; }, 1000));
  EXPECT_TRUE(Monitor().TickRunning());
  EXPECT_EQ(Text("标签股票名称1"), "股票名称");  // slot 2 waits for slot 1
  ASSERT_TRUE(WaitIdle(10000));
  EXPECT_GE(clock.elapsed(), 1400);
  EXPECT_GT(ticks, 50);
  EXPECT_EQ(Text("标签股票名称"), "股票名称");
  EXPECT_EQ(Text("标签股票名称1"), "万科A");
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(MonitorPanelTest, SettingsAreSavedAndRestoredWithTheirDefaults) {
  StartProgram();
  const Settings& settings = ctx_->settings;
  ASSERT_TRUE(settings.Write("alter", "gpdm1", "sh600000"));
  ASSERT_TRUE(settings.Write("alter", "bjf1", "\x01garbage"));
  ASSERT_TRUE(settings.Write("alter", "bjjg1", "10.00元"));
  ASSERT_TRUE(settings.Write("alter", "gpdm2", "sz000002"));
  ASSERT_TRUE(settings.Write("alter", "bjf2", "≤"));
  ASSERT_TRUE(settings.Write("alter", "bjjg2", "8.5"));
  ASSERT_TRUE(settings.Write("alter", "提示框", "yes"));
  ASSERT_TRUE(settings.Write("alter", "播放提示音", "yes"));
  app_.reset();
  app_ = StartApplication(*ctx_);
  Window().Timer(QStringLiteral("时钟4"))->SetPeriod(0);
  // Read at start-up: a change of the file afterwards does not reach the tab.
  ASSERT_TRUE(settings.Write("alter", "gpdm1", "sz399001"));
  EXPECT_FALSE(Monitor().TabBuilt());
  EXPECT_EQ(Find<QLineEdit>("编辑框_gpdm1"), nullptr);
  Window().show();
  Window().Tabs()->setCurrentIndex(Window().FindTabByName(QString::fromUtf8(kMonitorTabName)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  EXPECT_TRUE(Monitor().TabBuilt());

  EXPECT_EQ(CodeEdit(1)->text(), "sh600000");
  EXPECT_EQ(Comparator(1)->currentText(), "≥");  // garbage: as designed
  EXPECT_EQ(Threshold(1)->text(), "10.00元");
  EXPECT_EQ(CodeEdit(2)->text(), "sz000002");
  EXPECT_EQ(Comparator(2)->currentText(), "≤");
  EXPECT_EQ(Threshold(2)->text(), "8.5");
  EXPECT_EQ(CodeEdit(3)->text(), "");
  EXPECT_TRUE(Find<QCheckBox>("选择框_提示框")->isChecked());      // not "0"
  EXPECT_FALSE(Find<QCheckBox>("选择框_播放提示音")->isChecked());  // not "1"
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(Status(n), "状态:已停止");
    EXPECT_EQ(State().AlertLatch[n - 1], 1);
    EXPECT_FALSE(EnableBox(n)->isChecked());  // never stored
  }

  CodeEdit(4)->setText("sh601398");
  Comparator(4)->setCurrentIndex(1);
  Threshold(4)->setText("5");
  Find<QCheckBox>("选择框_提示框")->setChecked(false);
  Find<QCheckBox>("选择框_播放提示音")->setChecked(true);
  Find<QPushButton>("按钮_保存配置")->click();
  struct Key {
    const char* key;
    const char* value;
  } keys[] = {
      {"gpdm1", "sh600000"}, {"bjf1", "≥"},     {"bjjg1", "10.00元"}, {"gpdm2", "sz000002"},
      {"bjf2", "≤"},         {"bjjg2", "8.5"},  {"gpdm3", ""},        {"bjf3", "≥"},
      {"bjjg3", ""},         {"gpdm4", "sh601398"}, {"bjf4", "≤"},    {"bjjg4", "5"},
      {"提示框", "0"},       {"播放提示音", "1"},
  };
  for (const Key& k : keys) EXPECT_EQ(settings.Read("alter", k.key, "<absent>"), k.value) << k.key;
  EXPECT_TRUE(dialogs_.shown.empty());  // no message after saving
}

TEST_F(MonitorPanelTest, MenuItemPutsTheSelectedStockIntoItsSlot) {
  StartProgram({.watchList = "sh600000|浦发银行|10|1000|\r\nsz000002|万科A|9|200|"});
  Window().Timer(QStringLiteral("时钟4"))->SetPeriod(0);
  EXPECT_FALSE(Monitor().TabBuilt());  // the monitor tab was never opened
  service_.SetQuote("sz000002", MonitorQuote("万科A", "9.8"));
  Window().show();
  WatchGrid& grid = app_->watchList->Grid();
  const QPoint cell = grid.visualRect(grid.model()->index(1, 2)).center();
  QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell);
  QMenu* menu = app_->watchEditing->Menu().Menu();
  ASSERT_TRUE(menu->isVisible());
  menu->hide();
  QAction* item = app_->watchEditing->Menu().Action(StockMenuItem::Monitor3);
  ASSERT_TRUE(item->isEnabled());
  EXPECT_EQ(item->text(), "添加到->预警+监盘3");
  item->trigger();

  EXPECT_TRUE(EnableBox(3)->isChecked());
  EXPECT_TRUE(CodeEdit(3)->isEnabled());
  EXPECT_TRUE(AlertBox(3)->isEnabled());
  EXPECT_FALSE(AlertBox(3)->isChecked());
  EXPECT_EQ(CodeEdit(3)->text(), "sz000002");
  EXPECT_EQ(Window().Tabs()->tabText(Window().Tabs()->currentIndex()), "多股监盘");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Text("标签股票名称2") == "万科A"; }, 5000));
  EXPECT_EQ(Status(3), "状态:已停止");
  EXPECT_EQ(State().AlertLatch[2], 1);
  for (StockMenuItem other : {StockMenuItem::Monitor1, StockMenuItem::Monitor2, StockMenuItem::Monitor4}) {
    EXPECT_TRUE(app_->watchEditing->Menu().Action(other)->isEnabled());
  }
  EXPECT_FALSE(EnableBox(1)->isChecked());
}

}  // namespace
}  // namespace qv::test
