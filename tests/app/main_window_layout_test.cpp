// The main window: tabs, controls by name, sizes on resize, accessibility.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

#include "main_window_fixture.h"
#include "platform/window_timer.h"
#include "ui/balloon_tip.h"
#include "ui/clickable_label.h"
#include "ui/web_pane.h"

namespace qv::test {
namespace {

class MainWindowLayoutTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    Start();
  }
  void ShowWindow() {
    Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  }
  QSize SizeOf(const char* name) { return Find<QWidget>(name)->size(); }
};

TEST_F(MainWindowLayoutTest, NineTabsInOrderByName) {
  const QStringList expected = {"实时ddx",  "大智慧flash",     "我的软件",
                                "我的自选股", "多股监盘",        "股票计算器+校时",
                                "相关指数",  "加密记事本",      "【短信+邮件】快发"};
  QTabWidget* tabs = Find<QTabWidget>("选择夹1");
  ASSERT_NE(tabs, nullptr);
  QStringList names;
  for (int i = 0; i < tabs->count(); ++i) {
    names << tabs->tabText(i);
    QWidget* page = tabs->widget(i);
    EXPECT_FALSE(page->objectName().isEmpty()) << i;
    EXPECT_EQ(page->layout(), nullptr) << "pages place their controls freely: " << i;
  }
  EXPECT_EQ(names, expected);
  EXPECT_EQ(tabs->currentIndex(), 0);

  EXPECT_EQ(Window().FindTabByName("股票计算器"), 5);
  EXPECT_EQ(Window().FindTabByName("短信"), 8);
  EXPECT_EQ(Window().FindTabByName("没有这个"), -1);
  EXPECT_EQ(Window().PageByName("我的自选股"), tabs->widget(3));
}

TEST_F(MainWindowLayoutTest, WindowAndControlsByNameWithTheirTexts) {
  EXPECT_EQ(Window().objectName(), "窗口");
  EXPECT_EQ(Window().geometry(), QRect(50, 50, 842, 698));
  EXPECT_EQ(Window().windowTitle(), "Quorvanev6.41");
  EXPECT_FALSE(Window().windowIcon().isNull());

  struct Named {
    const char* name;
    const char* text;
  };
  const Named labels[] = {
      {"标签_版本", "版本日期：20150403"},
      {"标签_update", "手工检测更新版本"},
      {"标签100", "本软件下载地址(可发给朋友):"},
      {"标签91", "全力打造散户每天必备工具(纯绿色)-Quorvane"},
      {"超级链接框3", "对本软件的建议或意见"},
      {"超级链接框4", "用法详细说明"},
      {"标签92", "<-不用就点击关闭显示-以节省资源"},
      {"标签2", "数据量较大，第一次读取可能会比较慢，请耐心等待…"},
      {"超级链接框1", "点击看完整版level2"},
      {"超级链接框2", "放大到全屏看大智慧flash"},
  };
  for (const Named& n : labels) {
    QLabel* label = Find<QLabel>(n.name);
    ASSERT_NE(label, nullptr) << n.name;
    EXPECT_EQ(label->text(), QString::fromUtf8(n.text)) << n.name;
  }
  const Named buttons[] = {
      {"按钮_创建快捷方式", "创建桌面快捷方式"},
      {"按钮_最小化", "最小化到系统区"},
      {"按钮2", "【点击】后打开level2"},
      {"按钮4", "关闭level2显示"},
      {"按钮_大智慧flash", "点击-打开大智慧flash版"},
      {"按钮_大智慧flash关闭", "关闭大智慧flash"},
  };
  for (const Named& n : buttons) {
    QPushButton* button = Find<QPushButton>(n.name);
    ASSERT_NE(button, nullptr) << n.name;
    EXPECT_EQ(button->text(), QString::fromUtf8(n.text)) << n.name;
  }

  QLineEdit* share = Find<QLineEdit>("编辑框2");
  ASSERT_NE(share, nullptr);
  EXPECT_TRUE(share->isReadOnly());
  EXPECT_EQ(share->text(), "http://www.quorvane.com/download.htm");

  EXPECT_NE(Window().findChild<BalloonTip*>("汽球提示框_update"), nullptr);
  EXPECT_NE(Find<WebPane>("超文本浏览框_ddx"), nullptr);
  EXPECT_NE(Find<WebPane>("超文本浏览框_大智慧flash"), nullptr);
  // Tab 0 and tab 1 carry their own controls.
  EXPECT_EQ(Find<QWidget>("按钮2")->parentWidget(), Window().Page(0));
  EXPECT_EQ(Find<QWidget>("超文本浏览框_ddx")->parentWidget(), Window().Page(0));
  EXPECT_EQ(Find<QWidget>("按钮_大智慧flash")->parentWidget(), Window().Page(1));
  EXPECT_EQ(Find<QWidget>("超文本浏览框_大智慧flash")->parentWidget(), Window().Page(1));
}

TEST_F(MainWindowLayoutTest, ResizeSetsSizesOfRegisteredControlsOnly) {
  ShowWindow();
  EXPECT_EQ(SizeOf("选择夹1"), QSize(826, 608));
  EXPECT_EQ(SizeOf("超文本浏览框_ddx"), QSize(808, 547));

  // A later feature's control registered with its own rule; one that is
  // gone by the next resize is skipped.
  auto* grid = new QWidget(Window().Page(3));
  grid->move(5, 40);
  Window().RegisterLayout(grid, -34, -198);
  auto* gone = new QWidget(Window().Page(6));
  Window().RegisterLayout(gone, -162, -215);
  EXPECT_EQ(grid->size(), QSize(808, 500));
  delete gone;

  const QPoint tabAt = Find<QWidget>("选择夹1")->pos();
  const QPoint paneAt = Find<QWidget>("超文本浏览框_ddx")->pos();
  const int shareFromBottom = Window().height() - Find<QWidget>("编辑框2")->y();

  Window().resize(900, 700);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window().size() == QSize(900, 700); }));
  EXPECT_EQ(SizeOf("选择夹1"), QSize(884, 610));
  EXPECT_EQ(SizeOf("超文本浏览框_ddx"), QSize(866, 549));
  EXPECT_EQ(SizeOf("超文本浏览框_大智慧flash"), QSize(866, 549));
  EXPECT_EQ(grid->size(), QSize(866, 502));
  EXPECT_EQ(grid->pos(), QPoint(5, 40));
  EXPECT_EQ(Find<QWidget>("选择夹1")->pos(), tabAt);
  EXPECT_EQ(Find<QWidget>("超文本浏览框_ddx")->pos(), paneAt);
  // The window-level strip stays below the grown tab control.
  EXPECT_EQ(Window().height() - Find<QWidget>("编辑框2")->y(), shareFromBottom);
}

std::string Text(const QRect& r) {
  return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Every named control lies inside its parent and covers no sibling.
void ExpectNoClipOrOverlap(QWidget* container) {
  QList<QWidget*> named;
  for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_") && !w->isHidden())
      named << w;
  }
  ASSERT_FALSE(named.isEmpty()) << qPrintable(container->objectName());
  for (QWidget* w : named) {
    EXPECT_TRUE(container->rect().contains(w->geometry()))
        << qPrintable(w->objectName()) << " sticks out of " << qPrintable(container->objectName())
        << ": " << Text(w->geometry()) << " in " << Text(container->rect());
    // Text controls are at least as large as their text needs.
    if (qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w)) {
      EXPECT_GE(w->width(), w->sizeHint().width()) << qPrintable(w->objectName());
      EXPECT_GE(w->height(), w->sizeHint().height()) << qPrintable(w->objectName());
    }
    for (QWidget* other : named) {
      if (other != w) {
        EXPECT_FALSE(w->geometry().intersects(other->geometry()))
            << qPrintable(w->objectName()) << " overlaps " << qPrintable(other->objectName());
      }
    }
  }
}

TEST_F(MainWindowLayoutTest, ControlsFitTheirPlaceAtDesignAndLargerSizes) {
  ShowWindow();
  for (QSize size : {QSize(842, 698), QSize(1200, 900)}) {
    Window().resize(size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().size() == size; }));
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    ExpectNoClipOrOverlap(&Window());
    for (int tab : {0, 1}) {
      Window().Tabs()->setCurrentIndex(tab);
      QCoreApplication::processEvents();
      ExpectNoClipOrOverlap(Window().Page(tab));
    }
    Window().Tabs()->setCurrentIndex(0);
  }
}

QString AccessibleName(QObject* o) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
  return iface ? iface->text(QAccessible::Name) : QString();
}

TEST_F(MainWindowLayoutTest, EveryControlHasAnAccessibleName) {
  ShowWindow();
  int controls = 0;
  for (QWidget* w : Window().findChildren<QWidget*>()) {
    if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
    ++controls;
    EXPECT_FALSE(AccessibleName(w).isEmpty()) << qPrintable(w->objectName());
  }
  EXPECT_GE(controls, 9 + 19);  // the pages and the controls of this window

  for (QLineEdit* edit : Window().findChildren<QLineEdit*>()) {
    if (edit->objectName().startsWith("qt_")) continue;
    const QLabel* caption = nullptr;
    for (QLabel* label : Window().findChildren<QLabel*>()) {
      if (label->buddy() == edit) caption = label;
    }
    ASSERT_NE(caption, nullptr) << qPrintable(edit->objectName()) << " has no caption label";
    EXPECT_EQ(AccessibleName(edit), caption->text()) << qPrintable(edit->objectName());
  }

  // The web panes are panels named after their role.
  for (WebPane* pane : {Window().DdxPane(), Window().FlashPane()}) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(pane);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Pane) << qPrintable(pane->objectName());
  }
  EXPECT_EQ(AccessibleName(Window().DdxPane()), "ddx");
  EXPECT_EQ(AccessibleName(Window().FlashPane()), "大智慧flash");

  // Tabs are announced by their names.
  QTabBar* bar = Window().Tabs()->tabBar();
  QAccessibleInterface* barIface = QAccessible::queryAccessibleInterface(bar);
  ASSERT_NE(barIface, nullptr);
  QStringList tabNames;
  for (int i = 0; i < barIface->childCount(); ++i) {
    QAccessibleInterface* child = barIface->child(i);
    if (child->role() == QAccessible::PageTab) tabNames << child->text(QAccessible::Name);
  }
  QStringList expected;
  for (int i = 0; i < Window().Tabs()->count(); ++i) expected << Window().Tabs()->tabText(i);
  EXPECT_EQ(tabNames, expected);
}

TEST_F(MainWindowLayoutTest, HyperlinksAndUpdateLabelAreActionableThroughAccessibility) {
  QAccessibleInterface* link = QAccessible::queryAccessibleInterface(Find<QWidget>("超级链接框4"));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->role(), QAccessible::Link);
  EXPECT_EQ(link->text(QAccessible::Name), "用法详细说明");
  QAccessibleActionInterface* action = link->actionInterface();
  ASSERT_NE(action, nullptr);
  ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
  action->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(shell_->opened, QStringList{"http://bbs.quorvane.com/dispbbs.asp?boardid=2&Id=12583"});

  QAccessibleInterface* update = QAccessible::queryAccessibleInterface(Window().UpdateLabel());
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->role(), QAccessible::Button);
  int checks = 0;
  Controller().SetManualVersionCheck([&] { ++checks; });
  update->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(checks, 1);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// Help texts of pages that start hidden are measured when their tab is
// first opened; then they show whole, and what sits below them moves down.
TEST_F(MainWindowLayoutTest, PagesOpenedLaterShowTheirHelpTextsWhole) {
  Start();
  Window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  ASSERT_EQ(Window().Tabs()->currentIndex(), 0);

  Window().Tabs()->setCurrentIndex(1);
  auto* flashOpen = Find<QWidget>("按钮_大智慧flash");
  ASSERT_NE(flashOpen, nullptr);
  EXPECT_GE(flashOpen->width(), flashOpen->sizeHint().width());
  EXPECT_GT(Find<QWidget>("超文本浏览框_大智慧flash")->y(), flashOpen->geometry().bottom());

  Window().Tabs()->setCurrentIndex(Window().FindTabByName("加密记事本"));
  auto* noteHelp = Find<QLabel>("标签_记事本说明");
  ASSERT_NE(noteHelp, nullptr);
  EXPECT_GE(noteHelp->height(), noteHelp->heightForWidth(noteHelp->width()));
  EXPECT_GT(Find<QWidget>("编辑框_jsb")->y(), noteHelp->geometry().bottom());

  Window().Tabs()->setCurrentIndex(Window().FindTabByName("股票计算器+校时"));
  auto* calcHelp = Find<QLabel>("标签_计算器说明");
  ASSERT_NE(calcHelp, nullptr);
  EXPECT_GE(calcHelp->width(), calcHelp->sizeHint().width());
  EXPECT_GE(calcHelp->height(), calcHelp->sizeHint().height());
  EXPECT_GT(calcHelp->y(), Find<QWidget>("分组框1")->geometry().bottom());

  Window().Tabs()->setCurrentIndex(Window().FindTabByName("我的自选股"));
  QWidget* previous = nullptr;
  for (const char* name : {"按钮_启动实时行情", "按钮_停止实时行情", "标签_实时状态",
                           "按钮_手工计算盈利", "标签_总盈亏", "按钮_缩小字体", "按钮_增大字体"}) {
    auto* w = Find<QWidget>(name);
    ASSERT_NE(w, nullptr) << name;
    if (auto* button = qobject_cast<QPushButton*>(w)) {
      EXPECT_GT(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << name;
    } else {
      EXPECT_GE(w->width(), w->sizeHint().width()) << name;
    }
    if (previous) {
      EXPECT_GT(w->x(), previous->geometry().right()) << name;
    }
    previous = w;
  }
}

}  // namespace
}  // namespace qv::test
