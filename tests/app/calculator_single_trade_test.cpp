// The single-trade calculator on the tab "股票计算器+校时", typed into as a
// user would: labels after every change, the break-even search, storing
// the rates, the fee settings at startup and the watch list's profits.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTabWidget>
#include <cmath>
#include <map>
#include <string>

#include "calculator/calculator_controller.h"
#include "common/encoding.h"
#include "common/file_io.h"
#include "main_window_fixture.h"
#include "platform/window_timer.h"
#include "watchlist/watch_grid.h"
#include "watchlist/watch_list_controller.h"

namespace qv::test {
namespace {

const char* const kResultLabels[] = {"标签yhs", "标签ghf", "标签yj", "标签hj",
                                     "标签cb",  "标签mchj", "标签yl", "标签bl"};

class SingleTradeTest : public MainWindowFixture {
 public:
  void SetUp() override {
    MainWindowFixture::SetUp();
    StartAndShow();
  }
  void StartAndShow() {
    Start();
    Window().Tabs()->setCurrentIndex(Window().FindTabByName("股票计算器"));
    Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  }

  QLineEdit* Box(const char* name) {
    auto* box = Find<QLineEdit>(name);
    EXPECT_NE(box, nullptr) << name;
    return box;
  }
  // Replaces the box's text by typing, as a user selects all and types.
  void Type(const char* name, const QString& text) {
    QLineEdit* box = Box(name);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    for (QChar ch : text) {
      if (ch.unicode() < 0x80) {
        QTest::keyClick(box, ch.toLatin1());
      } else {  // what an input method commits
        QInputMethodEvent commit;
        commit.setCommitString(ch);
        QCoreApplication::sendEvent(box, &commit);
      }
    }
    ASSERT_EQ(box->text(), text) << name;
  }
  void TypeTrade(const char* buyPrice, const char* buyShares, const char* sellPrice,
                 const char* sellShares) {
    Type("编辑框单价", buyPrice);
    Type("编辑框股数", buyShares);
    Type("编辑框mcdj", sellPrice);
    Type("编辑框mcgs", sellShares);
  }
  QString Label(const char* name) {
    auto* label = Find<QLabel>(name);
    EXPECT_NE(label, nullptr) << name;
    return label ? label->text() : QString();
  }
  std::map<std::string, std::string> Labels() {
    std::map<std::string, std::string> out;
    for (const char* name : kResultLabels) out[name] = Label(name).toStdString();
    return out;
  }
  void Click(const char* name) {
    auto* button = Find<QAbstractButton>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Picks an item of the stamp-duty mode box with the keyboard.
  void ChooseStampMode(const QString& item) {
    auto* combo = Find<QComboBox>("组合框_印花税");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentText() != item; ++i) {
      QTest::keyClick(combo, Qt::Key_Down);
    }
    ASSERT_EQ(combo->currentText(), item);
  }
  SingleTradeController& Controller() { return app_->calculator->SingleTrade(); }
  std::string SettingsBytes() {
    return ReadFileBytes(ProgramDir() / "lvdlq.ini").value_or("<none>");
  }
};

TEST_F(SingleTradeTest, ControlsInTheirDesignState) {
  QWidget* page = Window().PageByName("股票计算器+校时");
  ASSERT_NE(page, nullptr);
  const std::pair<const char*, const char*> boxes[] = {
      {"编辑框佣金", "3.0"}, {"编辑框印花税", "1.0"}, {"编辑框单价", ""}, {"编辑框股数", ""},
      {"编辑框mcdj", ""},   {"编辑框mcgs", ""},     {"编辑框qt", "0.00"}};
  for (const auto& [name, text] : boxes) {
    ASSERT_NE(Box(name), nullptr);
    EXPECT_TRUE(page->isAncestorOf(Box(name))) << name;
    EXPECT_EQ(Box(name)->text(), QString::fromUtf8(text)) << name;
  }
  const std::pair<const char*, const char*> labels[] = {
      {"标签yhs", "0.00"}, {"标签ghf", "0.00"},  {"标签yj", "0.00"}, {"标签hj", "0.00"},
      {"标签cb", "0.00"},  {"标签mchj", "0.00"}, {"标签yl", "0.00"}, {"标签bl", "0.00%"},
      {"标签bbj", "0.00"}};
  for (const auto& [name, text] : labels) EXPECT_EQ(Label(name), QString::fromUtf8(text)) << name;
  const std::pair<const char*, const char*> buttons[] = {
      {"按钮save", "保存"}, {"按钮1", "计算卖出保本单价->"}};
  for (const auto& [name, text] : buttons) {
    auto* button = Find<QPushButton>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->text(), QString::fromUtf8(text));
  }
  const std::tuple<const char*, const char*, bool> checks[] = {
      {"选择框yhs", "印花税：", true},
      {"选择框ghf", "过户费(仅沪市)：", true},
      {"选择框qt", "其他费用：", false}};
  for (const auto& [name, text, checked] : checks) {
    auto* box = Find<QCheckBox>(name);
    ASSERT_NE(box, nullptr) << name;
    EXPECT_EQ(box->text(), QString::fromUtf8(text));
    EXPECT_EQ(box->isChecked(), checked) << name;
  }
  auto* combo = Find<QComboBox>("组合框_印花税");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), "单边卖收");
  EXPECT_EQ(combo->itemText(1), "双边收取");
  EXPECT_EQ(combo->itemText(2), "单边买收");
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(Find<QWidget>("分组框_税率")->property("title").toString(), "税率设置");
  EXPECT_EQ(Find<QWidget>("分组框1")->property("title").toString(), "卖出保本价，卖出赢利计算");
  const QString help = Label("标签_计算器说明");
  EXPECT_EQ(help.split('\n'),
            (QStringList{"过户费：只有沪市才收取(深市请不要选中) ",
                         "其他费用：有些证券公式每次收取通讯费5元",
                         "买卖权证、封基、etf基金是不需要收取印花税的，不要选中它",
                         "多次买入后计算：由于某个股票可能分几次买入，价格不同数量",
                         "也不同，我们可以分多次输入买入价，买入数后点击添加，最后",
                         "点击计算出卖出的保本价"}));
}

struct TypedCase {
  const char* what;
  const char* buyPrice;
  const char* buyShares;
  const char* sellPrice;
  const char* sellShares;
  void (*setUp)(SingleTradeTest&);  // other changes by the user, after the trade
  // 标签yhs, 标签ghf, 标签yj, 标签hj, 标签cb, 标签mchj, 标签yl, 标签bl
  std::map<std::string, std::string> expected;
};

void Nothing(SingleTradeTest&) {}

TEST_F(SingleTradeTest, WorkedTradesShowInTheLabels) {
  const TypedCase cases[] = {
      {"1000 bought at 10, sold at 10.5", "10", "1000", "10.5", "1000", &Nothing,
       {{"标签yhs", "10.5"}, {"标签ghf", "0.6"}, {"标签yj", "61.5"}, {"标签hj", "30.6"},
        {"标签cb", "10.03"}, {"标签mchj", "42.6"}, {"标签yl", "426.8"}, {"标签bl", "4.27%"}}},
      {"100 shares pay the minimum commission", "10", "100", "10", "100", &Nothing,
       {{"标签yhs", "1"}, {"标签ghf", "0.6"}, {"标签yj", "10"}, {"标签hj", "5.6"},
        {"标签cb", "10.06"}, {"标签mchj", "6.6"}, {"标签yl", "-12.2"}, {"标签bl", "-1.22%"}}},
      {"selling part: profit of the sold shares, totals of the whole purchase", "10", "1000",
       "10.5", "500", &Nothing,
       {{"标签yhs", "5.25"}, {"标签ghf", "0.6"}, {"标签yj", "45.75"}, {"标签hj", "30.6"},
        {"标签cb", "10.03"}, {"标签mchj", "21.6"}, {"标签yl", "212.8"}, {"标签bl", "4.26%"}}},
      {"stamp duty on the purchase only", "10", "1000", "10.5", "1000",
       [](SingleTradeTest& t) { t.ChooseStampMode("单边买收"); },
       {{"标签yhs", "10"}, {"标签ghf", "0.6"}, {"标签yj", "61.5"}, {"标签hj", "40.6"},
        {"标签cb", "10.04"}, {"标签mchj", "32.1"}, {"标签yl", "427.3"}, {"标签bl", "4.27%"}}},
      {"stamp duty on both sides", "10", "1000", "10.5", "1000",
       [](SingleTradeTest& t) { t.ChooseStampMode("双边收取"); },
       {{"标签yhs", "20.5"}, {"标签ghf", "0.6"}, {"标签yj", "61.5"}, {"标签hj", "40.6"},
        {"标签cb", "10.04"}, {"标签mchj", "42.6"}, {"标签yl", "416.8"}, {"标签bl", "4.17%"}}},
      {"stamp duty unchecked, whatever the mode", "10", "1000", "10.5", "1000",
       [](SingleTradeTest& t) {
         t.ChooseStampMode("双边收取");
         t.Click("选择框yhs");
       },
       {{"标签yhs", "0"}, {"标签ghf", "0.6"}, {"标签yj", "61.5"}, {"标签hj", "30.6"},
        {"标签cb", "10.03"}, {"标签mchj", "32.1"}, {"标签yl", "437.3"}, {"标签bl", "4.37%"}}},
      {"transfer fee unchecked (Shenzhen)", "10", "1000", "10.5", "1000",
       [](SingleTradeTest& t) { t.Click("选择框ghf"); },
       {{"标签yhs", "10.5"}, {"标签ghf", "0"}, {"标签yj", "61.5"}, {"标签hj", "30"},
        {"标签cb", "10.03"}, {"标签mchj", "42"}, {"标签yl", "428"}, {"标签bl", "4.28%"}}},
      {"other fee of 5 on each side", "10", "1000", "10.5", "1000",
       [](SingleTradeTest& t) {
         t.Type("编辑框qt", "5");
         t.Click("选择框qt");
       },
       {{"标签yhs", "10.5"}, {"标签ghf", "0.6"}, {"标签yj", "61.5"}, {"标签hj", "35.6"},
        {"标签cb", "10.04"}, {"标签mchj", "47.6"}, {"标签yl", "416.8"}, {"标签bl", "4.17%"}}},
      {"rates typed anew", "10", "1000", "10.5", "1000",
       [](SingleTradeTest& t) {
         t.Type("编辑框佣金", "2.5");
         t.Type("编辑框印花税", "0.5");
       },
       {{"标签yhs", "5.25"}, {"标签ghf", "0.6"}, {"标签yj", "51.25"}, {"标签hj", "25.6"},
        {"标签cb", "10.03"}, {"标签mchj", "32.1"}, {"标签yl", "442.3"}, {"标签bl", "4.42%"}}},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.what);
    app_.reset();
    StartAndShow();
    TypeTrade(c.buyPrice, c.buyShares, c.sellPrice, c.sellShares);
    c.setUp(*this);
    EXPECT_EQ(Labels(), c.expected);
    EXPECT_DOUBLE_EQ(Controller().LastProfit(), std::stod(c.expected.at("标签yl")));
  }
}

TEST_F(SingleTradeTest, TransferFeeFollowsTheBuyShareCount) {
  const std::pair<const char*, const char*> cases[] = {
      {"999", "0.6"}, {"1000", "0.6"}, {"1499", "0.9"}, {"2500", "1.5"}};
  for (const auto& [shares, fee] : cases) {
    Type("编辑框单价", "10");
    Type("编辑框股数", shares);
    Type("编辑框mcdj", "10");
    Type("编辑框mcgs", "100");  // a different sell count changes nothing
    EXPECT_EQ(Label("标签ghf"), fee) << shares;
  }
}

TEST_F(SingleTradeTest, EveryInputRecomputesAtOnce) {
  TypeTrade("10", "1000", "10.5", "1000");
  EXPECT_EQ(Label("标签yl"), "426.8");
  // One more digit in the sell price, then taken back.
  QTest::keyClicks(Box("编辑框mcdj"), "5");
  EXPECT_EQ(Label("标签mchj"), "42.8");  // sold at 10.55
  QTest::keyClick(Box("编辑框mcdj"), Qt::Key_Backspace);
  EXPECT_EQ(Label("标签yl"), "426.8");
  // The other fee counts only while its box is checked.
  Type("编辑框qt", "5");
  EXPECT_EQ(Label("标签yl"), "426.8");
  Click("选择框qt");
  EXPECT_EQ(Label("标签yl"), "416.8");
  Type("编辑框qt", "2");
  EXPECT_EQ(Label("标签yl"), "422.8");
  Click("选择框qt");
  EXPECT_EQ(Label("标签yl"), "426.8");
}

TEST_F(SingleTradeTest, EmptyFieldsShowZerosAndNoDivisionByZero) {
  Type("编辑框单价", "10");
  EXPECT_EQ(Label("标签cb"), "0.00") << "no shares bought: no cost price";
  EXPECT_EQ(Label("标签bl"), "0.00%");
  Type("编辑框股数", "100");
  EXPECT_EQ(Label("标签cb"), "10.06");
  EXPECT_EQ(Label("标签bl"), "0.00%") << "nothing sold: no ratio";
  EXPECT_EQ(Label("标签hj"), "5.6");
}

TEST_F(SingleTradeTest, BadInputShowsNumbersAndNeverHangs) {
  const char* const bad[] = {"abc", "1.2.3", "-5", "1e308", "99999999999999999999999", "", ".",
                             "-", "1e-400", "NaN", "inf", "0x1F", "１０"};
  const char* const boxes[] = {"编辑框单价", "编辑框股数", "编辑框mcdj", "编辑框mcgs",
                               "编辑框佣金", "编辑框印花税", "编辑框qt"};
  Click("选择框qt");
  QElapsedTimer clock;
  clock.start();
  for (const char* box : boxes) {
    for (const char* text : bad) {
      TypeTrade("10", "1000", "10.5", "1000");
      Type("编辑框佣金", "3.0");
      Type("编辑框印花税", "1.0");
      Type("编辑框qt", "0.00");
      Type(box, QString::fromUtf8(text));
      for (const auto& [name, shown] : Labels()) {
        std::string number = shown;
        if (name == "标签bl") {
          ASSERT_FALSE(number.empty());
          EXPECT_EQ(number.back(), '%') << box << " = " << text;
          number.pop_back();
        }
        bool ok = false;
        const double value = QString::fromStdString(number).toDouble(&ok);
        EXPECT_TRUE(ok && std::isfinite(value))
            << name << " shows '" << shown << "' for " << box << " = " << text;
      }
      // The break-even search ends on every input, with a result or a message.
      dialogs_.shown.clear();
      Click("按钮1");
      const QString breakEven = Label("标签bbj");
      bool ok = false;
      breakEven.toDouble(&ok);
      EXPECT_TRUE(ok) << qPrintable(breakEven);
      EXPECT_TRUE(breakEven != "0.00" || dialogs_.shown.size() == 1u) << box << " = " << text;
    }
  }
  EXPECT_LT(clock.elapsed(), 20000);
}

TEST_F(SingleTradeTest, BreakEvenOfTheWorkedTradeIs1008) {
  TypeTrade("10", "1000", "10.07", "1000");
  EXPECT_EQ(Label("标签yl"), "-1.48");
  Type("编辑框mcdj", "10.08");
  EXPECT_EQ(Label("标签yl"), "8.48");

  // The search sells the whole purchase from the buy price upwards.
  Type("编辑框mcdj", "12");
  Type("编辑框mcgs", "300");
  Click("按钮1");
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(Label("标签bbj"), "10.08");
  EXPECT_EQ(Box("编辑框mcdj")->text(), "10.08");
  EXPECT_EQ(Box("编辑框mcgs")->text(), "1000");
  EXPECT_EQ(Label("标签yl"), "8.48");
  EXPECT_EQ(Label("标签mchj"), "40.92");
  EXPECT_DOUBLE_EQ(Controller().LastProfit(), 8.48);

  // A second search from the same boxes gives the same answer.
  Click("按钮1");
  EXPECT_EQ(Label("标签bbj"), "10.08");
  EXPECT_EQ(Label("标签yl"), "8.48");
}

TEST_F(SingleTradeTest, BreakEvenAlwaysTakesAStepAndEndsAtTheFirstPriceThatDoesNotLose) {
  TypeTrade("10", "100", "", "");
  Click("按钮1");
  // At 10 the two minimum commissions lose money.
  EXPECT_NE(Label("标签bbj"), "10");
  const double found = Label("标签bbj").toDouble();
  EXPECT_GT(found, 10);
  EXPECT_GE(Label("标签yl").toDouble(), 0);
  Type("编辑框mcdj", QString::number(found - 0.01, 'f', 2));
  EXPECT_LT(Label("标签yl").toDouble(), 0);
}

TEST_F(SingleTradeTest, BreakEvenRefusesMissingOrNonPositiveShareCounts) {
  struct Case {
    const char* buyPrice;
    const char* buyShares;
  };
  const Case cases[] = {{"", "1000"}, {"10", ""}, {"", ""}, {"10", "0"}, {"10", "abc"}, {"10", "-100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.buyPrice) + " / " + c.buyShares);
    Type("编辑框单价", c.buyPrice);
    Type("编辑框股数", c.buyShares);
    Type("编辑框mcdj", "11");
    Type("编辑框mcgs", "7");
    dialogs_.shown.clear();
    Click("按钮1");
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, "请输入买入股数和买入单价");
    EXPECT_EQ(dialogs_.shown[0].caption, "注意");
    EXPECT_EQ(Label("标签bbj"), "0.00");
    EXPECT_EQ(Box("编辑框mcdj")->text(), "11") << "nothing written";
    EXPECT_EQ(Box("编辑框mcgs")->text(), "7");
    EXPECT_EQ(Controller().LastProfit(), 0);
  }
}

TEST_F(SingleTradeTest, BreakEvenOutOfReachGivesUpWithAMessage) {
  // A commission of the whole amount: no price breaks even.
  TypeTrade("10", "1000", "", "");
  Type("编辑框佣金", "1000");
  QElapsedTimer clock;
  clock.start();
  // The 100,000 steps run off the window thread: window events are handled
  // meanwhile and the button stays disabled until the search ends.
  auto* button = Find<QPushButton>("按钮1");
  int eventsWhileDisabled = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { eventsWhileDisabled += !button->isEnabled(); });
  ticker.start(0);
  Click("按钮1");
  ticker.stop();
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_GT(eventsWhileDisabled, 0);
  EXPECT_TRUE(button->isEnabled());
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "找不到保本卖出价，请检查费率、股数和价格");
  EXPECT_EQ(dialogs_.shown[0].caption, "提示");
  EXPECT_EQ(Label("标签bbj"), "0.00");
  EXPECT_EQ(Box("编辑框mcgs")->text(), "1000");
  // The labels show the last price tried.
  EXPECT_LT(Label("标签yl").toDouble(), 0);
  EXPECT_DOUBLE_EQ(Controller().LastProfit(), Label("标签yl").toDouble());
}

TEST_F(SingleTradeTest, SaveWritesTheFiveFeeKeysInOrder) {
  Window().Timer("时钟1")->SetPeriod(0);  // its tick writes to the file too
  ASSERT_TRUE(std::filesystem::remove(ProgramDir() / "lvdlq.ini"));
  Type("编辑框佣金", "2.5");
  Type("编辑框印花税", "abc");
  Type("编辑框qt", "5");
  Click("选择框qt");
  ChooseStampMode("单边买收");
  Click("按钮save");
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(SettingsBytes(), EncodeGb18030("[main]\r\n佣金率=2.5\r\n印花税率=abc\r\n其他费用=5\r\n"
                                           "印花税买卖判断=单边买收\r\n其他费用判断=1\r\n"));
  Click("选择框qt");
  Click("按钮save");
  EXPECT_EQ(ctx_->settings.Read("main", "其他费用判断"), "0");

  // The next start shows what was saved.
  Type("编辑框佣金", "9");
  app_.reset();
  StartAndShow();
  EXPECT_EQ(Box("编辑框佣金")->text(), "2.5");
  EXPECT_EQ(Box("编辑框印花税")->text(), "abc");
  EXPECT_EQ(Box("编辑框qt")->text(), "5");
  EXPECT_FALSE(Find<QCheckBox>("选择框qt")->isChecked());
  EXPECT_EQ(Find<QComboBox>("组合框_印花税")->currentIndex(), 2);
}

class FeeSettingsAtStartupTest : public SingleTradeTest {
 protected:
  void SetUp() override { MainWindowFixture::SetUp(); }
};

TEST_F(FeeSettingsAtStartupTest, StoredValuesFillTheControlsAndEmptyOnesGetTheirDefaults) {
  ASSERT_TRUE(WriteFileAtomic(ProgramDir() / "lvdlq.ini",
                              EncodeGb18030("[main]\r\n佣金率=2.5\r\n印花税率=\r\n其他费用=5\r\n"
                                            "其他费用判断=1\r\n印花税买卖判断=单边买收\r\n")));
  StartAndShow();
  EXPECT_EQ(Box("编辑框佣金")->text(), "2.5");
  EXPECT_EQ(Box("编辑框印花税")->text(), "1.0") << "design text";
  EXPECT_EQ(Box("编辑框qt")->text(), "5");
  EXPECT_TRUE(Find<QCheckBox>("选择框qt")->isChecked());
  EXPECT_EQ(Find<QComboBox>("组合框_印花税")->currentIndex(), 2);
  EXPECT_EQ(ctx_->settings.Read("main", "印花税率"), "1.0");
  EXPECT_EQ(ctx_->settings.Read("main", "佣金率"), "2.5");
  // The restored settings are those the calculator computes with.
  TypeTrade("10", "1000", "10.5", "1000");
  EXPECT_EQ(Label("标签yj"), "51.25");
  EXPECT_EQ(Label("标签yhs"), "10");
  EXPECT_EQ(Label("标签hj"), "40.6");  // 0.6 + 10 + 25 + 5
}

TEST_F(FeeSettingsAtStartupTest, ModeAndOtherFeeSwitchByTheirExactValues) {
  const std::tuple<const char*, const char*, int, bool> cases[] = {
      {"双边收取", "1", 1, true},
      {"单边卖收", "0", 0, false},
      {"单边买", "yes", 0, false},  // not an item: the design selection stays
      {"", "", 0, false},
  };
  for (const auto& [mode, other, index, checked] : cases) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(WriteFileAtomic(
        ProgramDir() / "lvdlq.ini",
        EncodeGb18030(std::string("[main]\r\n印花税买卖判断=") + mode + "\r\n其他费用判断=" + other + "\r\n")));
    app_.reset();
    StartAndShow();
    EXPECT_EQ(Find<QComboBox>("组合框_印花税")->currentIndex(), index);
    EXPECT_EQ(Find<QCheckBox>("选择框qt")->isChecked(), checked);
    EXPECT_EQ(ctx_->settings.Read("main", "印花税买卖判断"), mode) << "never written at startup";
  }
}

TEST_F(SingleTradeTest, EachProgramWriteRecomputesAlsoWithTheSameText) {
  ProfitCalculator& calc = Controller();
  calc.SetTransferFee(true);
  calc.SetBuyPrice("10");
  calc.SetBuyShares("1000");
  calc.SetSellPrice("10.5");
  calc.SetSellShares("1000");
  EXPECT_EQ(calc.ProfitText(), "426.8");
  EXPECT_EQ(calc.ProfitRatioText(), "4.27%");
  // The same stock again but from Shenzhen: only the check box changes.
  calc.SetTransferFee(false);
  calc.SetBuyPrice("10");
  EXPECT_EQ(calc.ProfitText(), "428");
  calc.SetBuyShares("1000");
  calc.SetSellPrice("10.5");
  calc.SetSellShares("1000");
  EXPECT_EQ(calc.ProfitText(), "428");
  EXPECT_EQ(Label("标签yl"), "428");
  EXPECT_EQ(Label("标签ghf"), "0");
  EXPECT_FALSE(Find<QCheckBox>("选择框ghf")->isChecked());
}

TEST_F(SingleTradeTest, WatchListProfitsGoThroughTheseControls) {
  ASSERT_TRUE(WriteFileAtomic(ProgramDir() / "zxg.data",
                              EncodeGb18030("sh600000|浦发银行|10|1000|\r\nsz000002|万科A|10|1000|")));
  app_.reset();
  StartAndShow();
  ASSERT_TRUE(app_->watchList->ChangeList([](std::vector<WatchEntry>& entries) {
    for (WatchEntry& e : entries) e.Last = "10.5";
  }));
  // The user's stamp mode counts.
  ChooseStampMode("双边收取");
  QTest::mouseClick(Find<QPushButton>("按钮_手工计算盈利"), Qt::LeftButton);
  auto* grid = Find<WatchGrid>("高级表格_自选股");
  EXPECT_EQ(grid->CellText(1, 14), "416.8");
  EXPECT_EQ(grid->CellText(1, 15), "4.17");
  EXPECT_EQ(grid->CellText(2, 14), "418") << "no transfer fee in Shenzhen";
  EXPECT_EQ(Find<QLabel>("标签_总盈亏")->text(), "总盈亏:834");
  // The calculator keeps the last stock.
  EXPECT_EQ(Box("编辑框mcdj")->text(), "10.5");
  EXPECT_EQ(Box("编辑框mcgs")->text(), "1000");
  EXPECT_FALSE(Find<QCheckBox>("选择框ghf")->isChecked());
  EXPECT_EQ(Label("标签yl"), "418");
}

}  // namespace
}  // namespace qv::test
