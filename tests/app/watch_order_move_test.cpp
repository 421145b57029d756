// The two move labels: the selected stock changes place with its
// neighbour in the list, the list is saved, and the selection follows.
#include "ui/clickable_label.h"
#include "watch_edit_fixture.h"

namespace qv::test {
namespace {

class WatchOrderMoveTest : public WatchEditFixture {
 protected:
  void StartWithThree() {
    Start("sh600000|浦发银行|10|1000|a\r\nsz000002|万科A|9|200|b\r\nsh601398|工商银行|5|300|c");
  }
  void PressUp() { QTest::mouseClick(Find<ClickableLabel>("标签_自选股上移"), Qt::LeftButton); }
  void PressDown() { QTest::mouseClick(Find<ClickableLabel>("标签_自选股下移"), Qt::LeftButton); }
  std::string Codes() {
    std::string s;
    for (const WatchEntry& e : List().Entries()) s += e.Code + " ";
    return s;
  }
};

TEST_F(WatchOrderMoveTest, MovesFollowTheSelectionAndSave) {
  StartWithThree();
  List().MutableEntries()[1].Last = "9.5";  // the latest quote moves with its entry
  ClickRow(2);
  PressDown();
  EXPECT_EQ(Codes(), "sh600000 sh601398 sz000002 ");
  EXPECT_EQ(List().Entries()[2].Last, "9.5");
  EXPECT_EQ(SelectedRow(), 3);
  EXPECT_EQ(Grid().Background(3, 1), kGridBlue);
  EXPECT_EQ(Grid().CellText(3, 1), "sz000002");
  EXPECT_EQ(Grid().CellText(3, 0), "3");
  EXPECT_EQ(FileBytes("zxg.data"),
            EncodeGb18030("sh600000|浦发银行|10|1000|a\r\nsh601398|工商银行|5|300|c\r\n"
                          "sz000002|万科A|9|200|b"));
  EXPECT_EQ(List().RefreshAbortFlag, 0);

  PressUp();
  PressUp();
  EXPECT_EQ(Codes(), "sz000002 sh600000 sh601398 ");
  EXPECT_EQ(SelectedRow(), 1);
  EXPECT_TRUE(FileBytes("zxg.data").starts_with("sz000002|"));
  EXPECT_EQ(Messages(), 0u);
}

TEST_F(WatchOrderMoveTest, EndsAndNoSelection) {
  StartWithThree();
  const std::string file = FileBytes("zxg.data");
  // No selection: both say so.
  PressDown();
  EXPECT_EQ(LastMessage(), "请用鼠标点击需要移动的自选股");
  EXPECT_EQ(LastCaption(), "注意");
  PressUp();
  EXPECT_EQ(Messages(), 2u);
  // Up from the first row says so; down from the last does nothing.
  ClickRow(1);
  PressUp();
  EXPECT_EQ(Messages(), 3u);
  EXPECT_EQ(LastMessage(), "请用鼠标点击需要移动的自选股");
  ClickRow(3);
  PressDown();
  EXPECT_EQ(Messages(), 3u);
  EXPECT_EQ(SelectedRow(), 3);
  EXPECT_EQ(FileBytes("zxg.data"), file);
}

TEST_F(WatchOrderMoveTest, SelectionBeyondTheLastStockMovesNothing) {
  StartWithThree();
  ClickRow(3);
  Editor().DeleteWatchEntry();
  ASSERT_EQ(SelectedRow(), 3);
  ASSERT_EQ(List().Size(), 2u);
  const std::string file = FileBytes("zxg.data");
  PressDown();
  EXPECT_EQ(Messages(), 0u);
  PressUp();
  EXPECT_EQ(LastMessage(), "请用鼠标点击需要移动的自选股");
  EXPECT_EQ(FileBytes("zxg.data"), file);
  EXPECT_EQ(Codes(), "sh600000 sz000002 ");
}

// After a sort the grid's rows are not the list's positions: the move is
// of the stock the user selected, and the grid shows the list order again.
TEST_F(WatchOrderMoveTest, MoveAfterASortMovesTheSelectedStock) {
  StartWithThree();
  QTest::mouseClick(Grid().horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(Grid().columnViewportPosition(1) + Grid().columnWidth(1) / 2, 4));
  ASSERT_EQ(Grid().CellText(1, 1), "sz000002");  // descending codes
  ClickRow(1);
  PressUp();
  EXPECT_EQ(Codes(), "sz000002 sh600000 sh601398 ");
  EXPECT_EQ(SelectedRow(), 1);
  EXPECT_EQ(Grid().CellText(1, 1), "sz000002");
  EXPECT_EQ(Grid().CellText(2, 1), "sh600000");
}

}  // namespace
}  // namespace qv::test
