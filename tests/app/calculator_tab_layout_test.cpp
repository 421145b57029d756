// The tab "股票计算器+校时" at the design size and larger: every control
// inside its parent, none covering another, texts not cut, and the room
// left for the time correction, which its controls keep to.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "calculator/calculator_tab.h"
#include "main_window_fixture.h"

namespace qv::test {
namespace {

std::string Text(const QRect& r) {
  return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

QList<QWidget*> NamedChildren(QWidget* container) {
  QList<QWidget*> named;
  for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_") && !w->isHidden())
      named << w;
  }
  return named;
}

// Every named control lies inside `area` of its parent, covers no sibling,
// and is as large as its text needs.
void ExpectFitted(QWidget* container, const QRect& area) {
  const QList<QWidget*> named = NamedChildren(container);
  ASSERT_FALSE(named.isEmpty()) << qPrintable(container->objectName());
  for (QWidget* w : named) {
    const std::string name = w->objectName().toStdString();
    EXPECT_TRUE(area.contains(w->geometry()))
        << name << " sticks out of " << container->objectName().toStdString() << ": "
        << Text(w->geometry()) << " in " << Text(area);
    if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)) {
      EXPECT_GE(w->width(), w->sizeHint().width()) << name;
      EXPECT_GE(w->height(), w->sizeHint().height()) << name;
    }
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
      EXPECT_GE(box->height(), box->minimumSizeHint().height()) << name;
      EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance("000000") + 8) << name;
    }
    for (QWidget* other : named) {
      if (other != w) {
        EXPECT_FALSE(w->geometry().intersects(other->geometry()))
            << name << " overlaps " << other->objectName().toStdString();
      }
    }
  }
}

// Inside a group box the controls stay below its title.
QRect GroupContents(QGroupBox* group) {
  const int titleBottom = group->fontMetrics().height();
  return QRect(0, titleBottom, group->width(), group->height() - titleBottom);
}

class CalculatorLayoutTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    Start();
    Window().Tabs()->setCurrentIndex(Window().FindTabByName(kCalculatorTabName));
    Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  }
  QWidget* Page() { return Window().PageByName(kCalculatorTabName); }
};

TEST_F(CalculatorLayoutTest, NothingOverlapsOrIsCutAtTheDesignSizeAndLarger) {
  for (QSize size : {QSize(842, 698), QSize(1200, 900)}) {
    Window().resize(size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().size() == size; }));
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    ExpectFitted(Page(), Page()->rect());
    for (const char* group : {"分组框_税率", "分组框1", "分组框7"}) {
      auto* box = Find<QGroupBox>(group);
      ASSERT_NE(box, nullptr) << group;
      ExpectFitted(box, GroupContents(box));
    }
  }
}

TEST_F(CalculatorLayoutTest, TheTimeCorrectionKeepsToTheRoomLeftForIt) {
  const QRect area = TimeCorrectionArea(Page(), Page()->height());
  // Eight rows of the time correction and its explanation.
  EXPECT_GE(area.width(), 260) << Text(area);
  EXPECT_GE(area.height(), 250) << Text(area);
  EXPECT_TRUE(Page()->rect().contains(area)) << Text(area) << " in " << Text(Page()->rect());
  const QStringList timeCorrection = {"标签_网络校时", "标签服务器地址", "组合框1", "cc",
                                      "服务器时间",    "cc2",            "时间差",   "cc3",
                                      "状态",          "标签_保持连接",  "按钮_连接", "按钮_校对",
                                      "标签_校时说明"};
  int found = 0;
  for (QWidget* w : NamedChildren(Page())) {
    if (timeCorrection.contains(w->objectName())) {
      ++found;
      EXPECT_TRUE(area.contains(w->geometry()))
          << w->objectName().toStdString() << " " << Text(w->geometry()) << " in " << Text(area);
    } else {
      EXPECT_FALSE(w->geometry().intersects(area)) << w->objectName().toStdString();
    }
  }
  EXPECT_EQ(found, timeCorrection.size());
}

TEST_F(CalculatorLayoutTest, ResultLabelsHoldLongAmounts) {
  for (const char* name : {"标签yhs", "标签ghf", "标签yj", "标签hj", "标签cb", "标签mchj", "标签yl",
                           "标签bl", "标签bbj", "标签多保本", "标签多赢利", "标签多赢利比例"}) {
    auto* label = Find<QLabel>(name);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance("-1234567.89%")) << name;
    EXPECT_FALSE(label->accessibleDescription().isEmpty()) << name << " says what it shows";
  }
}

}  // namespace
}  // namespace qv::test
