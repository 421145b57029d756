// The multi-buy calculator in "分组框7", typed into as a user would:
// purchases, the recount of the sold shares, profit and break-even.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cmath>

#include "calculator/calculator_controller.h"
#include "main_window_fixture.h"

namespace qv::test {
namespace {

class MultiBuyTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    Start();
    Window().Tabs()->setCurrentIndex(Window().FindTabByName("股票计算器"));
    Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  }

  QLineEdit* Box(const char* name) { return Find<QLineEdit>(name); }
  void Type(const char* name, const QString& text) {
    QLineEdit* box = Box(name);
    ASSERT_NE(box, nullptr) << name;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    ASSERT_EQ(box->text(), text) << name;
  }
  void Click(const char* name) {
    auto* button = Find<QAbstractButton>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void Add(const char* price, const char* count) {
    Type("编辑框多买价", price);
    Type("编辑框多买数", count);
    Click("按钮_add");
  }
  QString Label(const char* name) { return Find<QLabel>(name)->text(); }
  QListWidget* List() { return Find<QListWidget>("列表框股票"); }
  QStringList Items() {
    QStringList items;
    for (int i = 0; i < List()->count(); ++i) items << List()->item(i)->text();
    return items;
  }
  void Select(int row) {
    const QRect r = List()->visualItemRect(List()->item(row));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_TRUE(List()->item(row)->isSelected());
  }
  MultiBuyController& Controller() { return app_->calculator->MultiBuy(); }
};

TEST_F(MultiBuyTest, ControlsInTheirDesignState) {
  QWidget* group = Find<QWidget>("分组框7");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->property("title").toString(), "多次买入同一股票后计算保本价");
  for (const char* name : {"编辑框多买价", "编辑框多买数", "编辑框多卖数", "编辑框多卖价"}) {
    ASSERT_NE(Box(name), nullptr) << name;
    EXPECT_TRUE(group->isAncestorOf(Box(name))) << name;
    EXPECT_EQ(Box(name)->text(), "") << name;
  }
  const std::pair<const char*, const char*> buttons[] = {
      {"按钮_add", "添加"}, {"按钮_del", "删除"}, {"按钮3", "计算赢利"}, {"按钮_多保本", "计算保本"}};
  for (const auto& [name, text] : buttons) {
    ASSERT_NE(Find<QPushButton>(name), nullptr) << name;
    EXPECT_EQ(Find<QPushButton>(name)->text(), QString::fromUtf8(text));
  }
  for (const char* name : {"标签多保本", "标签多赢利", "标签多赢利比例"}) {
    EXPECT_EQ(Label(name), "0.00") << name;
  }
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(List()->count(), 0);
}

TEST_F(MultiBuyTest, WorkedExampleProfitAndBreakEven) {
  Add("10", "1000");
  Add("9", "1000");
  EXPECT_EQ(Items(), (QStringList{"10|1000", "9|1000"}));
  EXPECT_EQ(Box("编辑框多卖数")->text(), "2000");
  EXPECT_EQ(Box("编辑框多买价")->text(), "9") << "the fields keep their texts";
  EXPECT_EQ(Box("编辑框多买数")->text(), "1000");

  Type("编辑框多卖价", "9.5");
  EXPECT_EQ(Label("标签多赢利"), "-134.2");
  EXPECT_EQ(Label("标签多赢利比例"), "-0.71%");
  Type("编辑框多卖价", "9.56");
  EXPECT_EQ(Label("标签多赢利"), "-14.68");
  Type("编辑框多卖价", "9.57");
  EXPECT_EQ(Label("标签多赢利"), "5.24");

  Type("编辑框多卖价", "20");
  Click("按钮_多保本");
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(Label("标签多保本"), "9.57");
  EXPECT_EQ(Box("编辑框多卖价")->text(), "9.57");
  EXPECT_EQ(Label("标签多赢利"), "5.24");
  EXPECT_DOUBLE_EQ(Controller().LastMultiProfit(), 5.24);
  EXPECT_EQ(Box("编辑框多卖数")->text(), "2000") << "the search leaves the sold count";
}

TEST_F(MultiBuyTest, TwoSmallPurchasesPayTheMinimumCommissionEach) {
  Add("10", "100");
  Add("9.8", "100");
  EXPECT_EQ(Box("编辑框多卖数")->text(), "200");
  Type("编辑框多卖价", "10");
  EXPECT_EQ(Label("标签多赢利"), "0.8");
  EXPECT_EQ(Label("标签多赢利比例"), "0.04%");
  // The search starts at the lowest price, 9.8, and ends at 10.
  Type("编辑框多卖价", "");
  Click("按钮_多保本");
  EXPECT_EQ(Label("标签多保本"), "10");
  EXPECT_EQ(Label("标签多赢利"), "0.8");
}

TEST_F(MultiBuyTest, TheLastPurchaseDecidesTheTransferFee) {
  // 3500 shares at 10 sold at 10: commissions 30 + 75 and 105, stamp duty 35.
  Add("10", "1000");
  Add("10", "2500");
  Type("编辑框多卖价", "10");
  EXPECT_EQ(Label("标签多赢利"), "-248");  // 1.5 on each side
  Select(0);
  Click("按钮_del");
  Add("10", "1000");
  EXPECT_EQ(Items(), (QStringList{"10|2500", "10|1000"}));
  Click("按钮3");
  EXPECT_EQ(Label("标签多赢利"), "-246.2");  // 0.6 on each side
  // Without the transfer fee of the single-trade calculator there is none.
  Click("选择框ghf");
  EXPECT_EQ(Label("标签多赢利"), "-246.2") << "the check box does not recompute by itself";
  Click("按钮3");
  EXPECT_EQ(Label("标签多赢利"), "-245");
}

TEST_F(MultiBuyTest, SellingPartOfThePosition) {
  Add("10", "1000");
  Add("9", "1000");
  Type("编辑框多卖数", "1000");
  EXPECT_EQ(Label("标签多赢利"), "0.00") << "the sold count does not recompute by itself";
  Type("编辑框多卖价", "10");
  // The amount bought covers both purchases.
  EXPECT_EQ(Label("标签多赢利"), "-9098.2");
  EXPECT_EQ(Label("标签多赢利比例"), "-47.89%");
}

TEST_F(MultiBuyTest, RatesOfTheSingleTradeCalculatorCountAtTheNextComputation) {
  Add("10", "1000");
  Type("编辑框多卖价", "10.5");
  EXPECT_EQ(Label("标签多赢利"), "426.8");
  Type("编辑框佣金", "2.5");
  EXPECT_EQ(Label("标签多赢利"), "426.8");
  Click("按钮3");
  EXPECT_EQ(Label("标签多赢利"), "437.05");
}

TEST_F(MultiBuyTest, EmptyListChangesNoLabelAndBreaksEvenAtZero) {
  Type("编辑框多卖数", "100");
  Type("编辑框多卖价", "10");
  Click("按钮3");
  EXPECT_EQ(Label("标签多赢利"), "0.00");
  EXPECT_EQ(Label("标签多赢利比例"), "0.00");
  Click("按钮_多保本");
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(Label("标签多保本"), "0");
  EXPECT_EQ(Label("标签多赢利"), "0.00");

  // A list emptied again keeps the last results.
  Add("10", "100");
  Type("编辑框多卖价", "10.5");
  const QString profit = Label("标签多赢利");
  Select(0);
  Click("按钮_del");
  EXPECT_TRUE(Items().isEmpty());
  EXPECT_EQ(Box("编辑框多卖数")->text(), "0");
  Type("编辑框多卖价", "11");
  EXPECT_EQ(Label("标签多赢利"), profit);
}

TEST_F(MultiBuyTest, DeleteWithoutSelectionOnlyRecountsTheSoldShares) {
  Add("10", "1000");
  Add("9", "500.7");
  EXPECT_EQ(Items(), (QStringList{"10|1000", "9|500.7"})) << "the texts as typed";
  EXPECT_EQ(Box("编辑框多卖数")->text(), "1500");
  Type("编辑框多卖数", "5");
  List()->clearSelection();
  Click("按钮_del");
  EXPECT_EQ(Items().size(), 2);
  EXPECT_EQ(Box("编辑框多卖数")->text(), "1500");
  Select(1);
  Click("按钮_del");
  EXPECT_EQ(Items(), QStringList{"10|1000"});
  EXPECT_EQ(Box("编辑框多卖数")->text(), "1000");
}

TEST_F(MultiBuyTest, AddingNeedsPriceAndCount) {
  struct Case {
    const char* price;
    const char* count;
    const char* message;
    const char* focus;
  };
  const Case cases[] = {
      {"", "100", "请先输入股票的买入价格", "编辑框多买价"},
      {"", "", "请先输入股票的买入价格", "编辑框多买价"},
      {"10", "", "请先输入股票的买入数", "编辑框多买数"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Type("编辑框多买价", c.price);
    Type("编辑框多买数", c.count);
    Type("编辑框多卖数", "7");
    Find<QWidget>("编辑框多卖价")->setFocus();
    dialogs_.shown.clear();
    Click("按钮_add");
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(dialogs_.shown[0].caption, "注意：");
    EXPECT_EQ(Window().focusWidget(), Find<QWidget>(c.focus));
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(Box("编辑框多卖数")->text(), "7");
  }
}

TEST_F(MultiBuyTest, BreakEvenRefusesANonPositiveSoldCount) {
  Add("10", "1000");
  for (const char* sold : {"0", "abc", "-5", ""}) {
    SCOPED_TRACE(sold);
    Type("编辑框多卖数", sold);
    Type("编辑框多卖价", "12");
    dialogs_.shown.clear();
    Click("按钮_多保本");
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, "请输入大于0的卖出数");
    EXPECT_EQ(dialogs_.shown[0].caption, "注意：");
    EXPECT_EQ(Label("标签多保本"), "0.00");
    EXPECT_EQ(Box("编辑框多卖价")->text(), "12");
    EXPECT_EQ(Controller().LastMultiProfit(), 0);
  }
}

TEST_F(MultiBuyTest, BadInputShowsNumbersAndNeverHangs) {
  const char* const bad[] = {"abc", "1.2.3", "-5", "1e308", "99999999999999999999999", "", "0"};
  QElapsedTimer clock;
  clock.start();
  for (const char* price : bad) {
    for (const char* count : bad) {
      List()->clear();
      Add("10", "1000");
      Type("编辑框多买价", price);
      Type("编辑框多买数", count);
      Click("按钮_add");
      Type("编辑框多卖价", "10.5");
      Click("按钮3");
      dialogs_.shown.clear();
      Click("按钮_多保本");
      const std::pair<const char*, QString> shownTexts[] = {
          {"标签多保本", Label("标签多保本")},
          {"标签多赢利", Label("标签多赢利")},
          {"标签多赢利比例", Label("标签多赢利比例")},
          {"编辑框多卖数", Box("编辑框多卖数")->text()}};
      for (auto [name, shown] : shownTexts) {
        if (shown.endsWith('%')) shown.chop(1);
        bool ok = false;
        const double value = shown.toDouble(&ok);
        EXPECT_TRUE(ok && std::isfinite(value))
            << name << " shows " << qPrintable(shown) << " for " << price << "|" << count;
      }
      EXPECT_LE(dialogs_.shown.size(), 1u);
    }
  }
  EXPECT_LT(clock.elapsed(), 20000);
}

TEST_F(MultiBuyTest, RatioWithNothingBoughtShowsZero) {
  Add("0", "1000");
  Type("编辑框多卖价", "1");
  EXPECT_EQ(Label("标签多赢利比例"), "0.00%");
  EXPECT_EQ(Label("标签多赢利"), "987.8");  // 1000 - (0.6 + 5) - (0.6 + 1 + 5)
}

}  // namespace
}  // namespace qv::test
