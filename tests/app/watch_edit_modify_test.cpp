// Modify mode, add mode and deletion of the list editor, reached through
// the menu "自选股" as the user reaches them.
#include <QAction>
#include <QImage>
#include <QMenu>

#include "ui/bgr_color.h"
#include "watchlist/stock_menu.h"
#include "watch_edit_fixture.h"

namespace qv::test {
namespace {

class WatchEditModifyTest : public WatchEditFixture {
 protected:
  void StartWithThree() {
    Start("sh600000|浦发银行|10|1000|长期\r\nsz000002|万科A|9|200|\r\nsh601398|工商银行|5|300|分红");
    service_.SetQuote("sh600000", TestQuote("浦发银行", "10.5"));
    service_.SetQuote("sz000002", TestQuote("万科A", "9.5"));
    service_.SetQuote("sh601398", TestQuote("工商银行", "5"));
  }
  // A right click on `row`, then the menu item `text`.
  void Choose(int row, const char* text) {
    QTest::mouseClick(Grid().viewport(), Qt::RightButton, {}, CellCentre(row, 2));
    QMenu* menu = Feature().Menu().Menu();
    ASSERT_TRUE(menu->isVisible());
    for (QAction* a : menu->actions()) {
      if (a->text() == QString::fromUtf8(text)) {
        menu->hide();
        // The window is active again before the handler runs, as when a
        // menu closes on a desktop (the offscreen platform leaves the
        // hidden menu active until it handles its events).
        app_->window->activateWindow();
        (void)QTest::qWaitForWindowActive(app_->window.get());  // a wait; the handler checks the rest
        a->trigger();
        return;
      }
    }
    FAIL() << "no item " << text;
  }
  QGroupBox* Group() { return Find<QGroupBox>("分组框_自选股"); }
};

TEST_F(WatchEditModifyTest, ModifyModeFillsTheBoxesAndTheModificationKeepsTheCode) {
  StartWithThree();
  Choose(2, "修改自选股");
  EXPECT_EQ(Group()->title(), "修改自选股");
  EXPECT_EQ(AddButton()->text(), "修改");
  EXPECT_FALSE(CodeBox()->isEnabled());
  EXPECT_EQ(CodeBoxBackground(CodeBox()), kBgrGrey);
  EXPECT_TRUE(Edit("编辑框_自选股mrjg")->hasFocus());
  EXPECT_EQ(CodeBox()->text(), "sz000002");
  {
    // The code being changed is readable: dark text on the grey.
    const QImage box = CodeBox()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < box.height(); ++y) {
      for (int x = 0; x < box.width(); ++x) dark += qGray(box.pixel(x, y)) < 80;
    }
    EXPECT_GT(dark, 20);
  }
  EXPECT_EQ(Edit("编辑框_自选股mrjg")->text(), "9");
  EXPECT_EQ(Edit("编辑框_自选股mrgs")->text(), "200");
  EXPECT_EQ(Edit("编辑框_自选股mrly")->text(), "");

  Retype(Edit("编辑框_自选股mrjg"), "8.5");
  Retype(Edit("编辑框_自选股mrgs"), "");
  Type(Edit("编辑框_自选股mrly"), " 补仓 ");
  server_.ClearLog();
  QTest::mouseClick(AddButton(), Qt::LeftButton);

  EXPECT_EQ(Messages(), 0u);
  const WatchEntry& e = List().Entries()[1];
  EXPECT_EQ(e.Code, "sz000002");
  EXPECT_EQ(e.EntryPrice, "8.5");
  EXPECT_EQ(e.ShareCount, "");
  EXPECT_EQ(e.BuyReason, " 补仓 ");
  EXPECT_EQ(e.Last, "9.5");  // the quote was renewed
  EXPECT_EQ(server_.RequestCount("/list=sz000002"), 1u);
  EXPECT_EQ(FileBytes("zxg.data"),
            EncodeGb18030("sh600000|浦发银行|10|1000|长期\r\nsz000002|万科A|8.5|| 补仓 \r\n"
                          "sh601398|工商银行|5|300|分红"));
  EXPECT_EQ(Grid().CellText(2, 3), "8.5");
  // Back in add mode with empty boxes.
  EXPECT_EQ(Group()->title(), "添加自选股");
  EXPECT_EQ(AddButton()->text(), "添加");
  EXPECT_TRUE(CodeBox()->isEnabled());
  EXPECT_EQ(CodeBoxBackground(CodeBox()), kBgrWhite);
  EXPECT_TRUE(CodeBox()->hasFocus());
  for (const char* box : {"编辑框_自选股gpdm", "编辑框_自选股mrjg", "编辑框_自选股mrgs", "编辑框_自选股mrly"}) {
    EXPECT_EQ(Edit(box)->text(), "") << box;
  }
  EXPECT_FALSE(StockList()->isVisible());
  EXPECT_EQ(List().RefreshAbortFlag, 0);
}

// The modification changes the stock it was chosen for, even when another
// row was clicked meanwhile or the grid was sorted.
TEST_F(WatchEditModifyTest, ModificationHitsTheChosenStock) {
  StartWithThree();
  Choose(1, "修改自选股");
  ClickRow(3);
  ASSERT_EQ(SelectedRow(), 3);
  QTest::mouseClick(Grid().horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(Grid().columnViewportPosition(1) + Grid().columnWidth(1) / 2, 5));
  ASSERT_EQ(Grid().CellText(1, 1), "sz000002");  // sorted by 股票代码, largest first
  Retype(Edit("编辑框_自选股mrjg"), "11");
  QTest::mouseClick(AddButton(), Qt::LeftButton);
  EXPECT_EQ(List().Entries()[0].EntryPrice, "11");
  EXPECT_EQ(List().Entries()[1].EntryPrice, "9");
  EXPECT_EQ(List().Entries()[2].EntryPrice, "5");
}

TEST_F(WatchEditModifyTest, AddModeFromTheMenuEmptiesTheBoxes) {
  StartWithThree();
  Choose(3, "修改自选股");
  // Chosen again, the boxes follow the newly selected row.
  Choose(1, "修改自选股");
  EXPECT_EQ(CodeBox()->text(), "sh600000");
  EXPECT_EQ(Edit("编辑框_自选股mrly")->text(), "长期");
  Choose(2, "添加自选股");
  EXPECT_EQ(AddButton()->text(), "添加");
  EXPECT_EQ(Group()->title(), "添加自选股");
  EXPECT_TRUE(CodeBox()->isEnabled());
  EXPECT_EQ(CodeBox()->text(), "");
  EXPECT_EQ(Edit("编辑框_自选股mrly")->text(), "");
  EXPECT_TRUE(CodeBox()->hasFocus());
}

TEST_F(WatchEditModifyTest, DeleteRemovesTheStockAndTheRowNumberStays) {
  StartWithThree();
  Choose(1, "删除自选股");
  EXPECT_EQ(Messages(), 0u);
  ASSERT_EQ(List().Size(), 2u);
  EXPECT_EQ(List().Entries()[0].Code, "sz000002");
  EXPECT_EQ(FileBytes("zxg.data"),
            EncodeGb18030("sz000002|万科A|9|200|\r\nsh601398|工商银行|5|300|分红"));
  EXPECT_EQ(Grid().RowCount(), 3);
  EXPECT_EQ(Grid().CellText(1, 1), "sz000002");
  EXPECT_EQ(Grid().CellText(1, 0), "1");
  EXPECT_EQ(SelectedRow(), 1);
  EXPECT_EQ(List().RefreshAbortFlag, 0);

  // Deleting the last row leaves SelectedRow beyond the last stock; then
  // modify and delete do nothing and say nothing.
  Choose(2, "修改自选股");
  Choose(2, "删除自选股");
  ASSERT_EQ(List().Size(), 1u);
  EXPECT_EQ(SelectedRow(), 2);
  const std::string file = FileBytes("zxg.data");
  Editor().DeleteWatchEntry();
  Retype(Edit("编辑框_自选股mrjg"), "1");
  QTest::mouseClick(AddButton(), Qt::LeftButton);
  EXPECT_EQ(List().Size(), 1u);
  EXPECT_EQ(List().Entries()[0].EntryPrice, "9");
  EXPECT_EQ(FileBytes("zxg.data"), file);
  EXPECT_EQ(Messages(), 0u);
  EXPECT_EQ(AddButton()->text(), "添加");
}

TEST_F(WatchEditModifyTest, DeleteOfTheSelectedDuplicateRemovesThatOne) {
  // Loading applies no duplicate test; the row clicked is the row removed.
  Start("sh600000|浦发银行|1||\r\nsh600000|浦发银行|2||");
  Choose(2, "删除自选股");
  ASSERT_EQ(List().Size(), 1u);
  EXPECT_EQ(List().Entries()[0].EntryPrice, "1");
}

}  // namespace
}  // namespace qv::test
