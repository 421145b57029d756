// The right click on the watch-list grid and the menu "自选股".
#include <QAction>
#include <QMenu>

#include "watchlist/stock_menu.h"
#include "watch_edit_fixture.h"

namespace qv::test {
namespace {

class StockMenuPopupTest : public WatchEditFixture {
 protected:
  QMenu* Menu() { return Feature().Menu().Menu(); }
  void RightClick(const QPoint& pos) {
    QTest::mouseClick(Grid().viewport(), Qt::RightButton, {}, pos);
  }
};

TEST_F(StockMenuPopupTest, RightClickOnAStockSelectsItAndShowsTheMenuWithItsName) {
  Start("sh600000|浦发银行|10|1000|a\r\nsz000002|万科A|9|200|b");
  ClickRow(1);
  RightClick(CellCentre(2, 4));
  ASSERT_TRUE(Menu()->isVisible());
  EXPECT_EQ(Menu()->objectName(), "自选股");
  EXPECT_EQ(Menu()->title(), "自选股");
  EXPECT_EQ(SelectedRow(), 2);
  EXPECT_EQ(Ordering().SelectedCode(), "sz000002");
  EXPECT_EQ(Grid().Background(2, 0), kGridBlue);
  EXPECT_EQ(Grid().Background(1, 0), kGridBlack);

  QStringList items;
  QStringList disabled;
  for (QAction* a : Menu()->actions()) {
    items.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    if (!a->isSeparator() && !a->isEnabled()) disabled.append(a->text());
  }
  EXPECT_EQ(items, (QStringList{"修改自选股", "添加自选股", "删除自选股", "-",
                                "添加到->预警+监盘1", "添加到->预警+监盘2", "添加到->预警+监盘3",
                                "添加到->预警+监盘4", "-", "查看该股所有新闻", "查看该股专家点评",
                                "查看该股level2", "显示k线和分时", "计算盈亏,保本卖出价格", "-",
                                "新浪-该股信息", "搜狐-该股信息", "网易-该股信息", "和讯-该股信息",
                                "东方财富-该股信息", "金融界-该股信息", "-",
                                "当前选中的股票:万科A"}));
  // Every item is wired.
  EXPECT_EQ(disabled, QStringList{});
  EXPECT_EQ(Feature().Menu().Action(StockMenuItem::Chart)->text(), "显示k线和分时");
  Menu()->hide();

  // Another row renames the last item.
  RightClick(CellCentre(1, 1));
  ASSERT_TRUE(Menu()->isVisible());
  EXPECT_EQ(Menu()->actions().back()->text(), "当前选中的股票:浦发银行");
}

TEST_F(StockMenuPopupTest, NoMenuBelowTheLastStockOrOnTheHeading) {
  Start("sh600000|浦发银行|10|1000|a\r\nsz000002|万科A|9|200|b");
  ClickRow(1);
  RightClick(QPoint(CellCentre(2, 2).x(), CellCentre(2, 2).y() + 3 * Grid().RowHeight()));
  EXPECT_FALSE(Menu()->isVisible());
  EXPECT_EQ(SelectedRow(), 1);
  QTest::mouseClick(Grid().horizontalHeader()->viewport(), Qt::RightButton, {},
                    QPoint(Grid().columnViewportPosition(2) + 20, 4));
  EXPECT_FALSE(Menu()->isVisible());
  EXPECT_EQ(SelectedRow(), 1);
}

TEST_F(StockMenuPopupTest, EmptyListShowsNoMenu) {
  Start("");
  RightClick(QPoint(30, 10));
  EXPECT_FALSE(Menu()->isVisible());
  EXPECT_EQ(SelectedRow(), 0);
}

}  // namespace
}  // namespace qv::test
