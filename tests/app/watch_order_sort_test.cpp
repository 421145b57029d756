// The heading-click sort: FindInsertPosition's binary search, the row
// order it gives, and the sort through the grid's headings, which
// rearranges the grid and never the list or its file.
#include "watchlist/grid_sort.h"
#include "watchlist/stock_menu.h"
#include "watch_edit_fixture.h"

namespace qv::test {
namespace {

using Keys = std::vector<std::string>;

TEST(FindInsertPositionTest, PositionsAsTheSearchGivesThem) {
  struct Case {
    Keys keys;
    const char* key;
    SortKind kind;
    int position;
  };
  const Case cases[] = {
      {{}, "5", SortKind::Number, 1},
      {{"1", "3", "5"}, "6", SortKind::Number, 4},
      {{"1", "3", "5"}, "5", SortKind::Number, 4},          // equal to the last: behind it
      {{"1", "3", "5"}, "0", SortKind::Number, 1},
      {{"1", "3", "5"}, "1", SortKind::Number, 1},          // equal to the first: before it
      {{"1", "3", "5"}, "2", SortKind::Number, 2},
      {{"1", "3", "5"}, "4", SortKind::Number, 3},
      {{"1", "3", "3", "3", "5"}, "3", SortKind::Number, 4},  // right behind the equal key found
      {{"1", "2", "3", "4", "5", "6", "7"}, "4.00000001", SortKind::Number, 5},  // equal within 1e-7
      {{"1", "2", "3", "4", "5", "6", "7"}, "4.001", SortKind::Number, 5},
      {{"-1", "0", "2"}, "", SortKind::Number, 3},          // no number reads as 0
      {{"-1", "0", "2"}, "abc", SortKind::Number, 3},
      {{"-1", "0.5", "2"}, "x", SortKind::Number, 2},
      {{"10", "9"}, "10", SortKind::Text, 1},               // text: "10" sorts before "9"
      {{"10", "9"}, "95", SortKind::Text, 3},
      {{"sh600000", "sz000001"}, "sh601398", SortKind::Text, 2},
      {{"A", "a"}, "B", SortKind::Text, 2},                 // capitals before small letters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindInsertPosition(c.keys, c.key, c.kind), c.position) << c.key;
  }
}

TEST(FindInsertPositionTest, TextComparesGbkBytes) {
  // GBK puts 浦 (C6D6) before 万 (CDF2); Unicode has them the other way.
  const std::string pu = EncodeGb18030("浦发银行");
  const std::string wan = EncodeGb18030("万科A");
  EXPECT_EQ(CompareSortKeys(pu, wan, SortKind::Text), -1);
  EXPECT_EQ(FindInsertPosition({pu}, wan, SortKind::Text), 2);
  EXPECT_EQ(CompareSortKeys("\x80", "A", SortKind::Text), 1);  // bytes compare unsigned
}

TEST(SortRowOrderTest, EqualKeysAndDirections) {
  EXPECT_EQ(SortRowOrder({"3", "1", "2"}, SortKind::Number, SortDirection::Ascending),
            (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(SortRowOrder({"3", "1", "2"}, SortKind::Number, SortDirection::Descending),
            (std::vector<int>{0, 2, 1}));
  // Equal keys: the later row goes behind the earlier ones ascending.
  EXPECT_EQ(SortRowOrder({"1", "1", "1"}, SortKind::Number, SortDirection::Ascending),
            (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(SortRowOrder({}, SortKind::Text, SortDirection::Descending), std::vector<int>{});
}

class WatchOrderSortTest : public WatchEditFixture {
 protected:
  void StartWithFour() {
    Start("sz000002|万科A|9|200|b\r\nsh600000|浦发银行|10|1000|a\r\nsh601398|工商银行|||\r\n"
          "sz000001|平安银行|abc|50|c");
  }
  void ClickHeading(int column) {
    QTest::mouseClick(Grid().horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(Grid().columnViewportPosition(column) + Grid().columnWidth(column) / 2, 4));
  }
  QStringList Column(int column) {
    QStringList texts;
    for (int r = 1; r < Grid().RowCount(); ++r) texts.append(Grid().CellText(r, column));
    return texts;
  }
};

TEST_F(WatchOrderSortTest, FirstClickSortsDescendingThenTheToggleFlips) {
  StartWithFour();
  const std::string file = FileBytes("zxg.data");
  EXPECT_EQ(Ordering().NextSortDirection(), SortDirection::Descending);
  ClickHeading(3);  // 买入价: empty and "abc" read as 0
  EXPECT_EQ(Column(3), (QStringList{"10", "9", "", "abc"}));
  EXPECT_EQ(Column(1), (QStringList{"sh600000", "sz000002", "sh601398", "sz000001"}));
  // Whole rows move, the row number with them.
  EXPECT_EQ(Column(0), (QStringList{"2", "1", "3", "4"}));
  EXPECT_EQ(Column(18), (QStringList{"a", "b", "", "c"}));
  // The click selects the first row.
  EXPECT_EQ(SelectedRow(), 1);
  EXPECT_EQ(Ordering().SelectedCode(), "sh600000");
  EXPECT_EQ(Grid().Background(1, 0), kGridBlue);

  ClickHeading(1);  // 股票代码, ascending now: sh before sz
  EXPECT_EQ(Column(1), (QStringList{"sh600000", "sh601398", "sz000001", "sz000002"}));
  ClickHeading(2);  // 股票名称, descending on GBK codes
  EXPECT_EQ(Column(2), (QStringList{"万科A", "浦发银行", "平安银行", "工商银行"}));
  ClickHeading(4);  // 股数, ascending
  EXPECT_EQ(Column(4), (QStringList{"", "50", "200", "1000"}));

  // The list and its file keep their order; the next fill shows it again.
  EXPECT_EQ(List().Entries()[0].Code, "sz000002");
  EXPECT_EQ(FileBytes("zxg.data"), file);
  Watch().FillGrid();
  EXPECT_EQ(Column(1), (QStringList{"sz000002", "sh600000", "sh601398", "sz000001"}));
}

TEST_F(WatchOrderSortTest, RefreshPassAfterASortShowsTheListOrder) {
  StartWithFour();
  service_.SetQuote("sz000002", TestQuote("万科A", "9.5"));
  service_.SetQuote("sh600000", TestQuote("浦发银行", "10.5"));
  service_.SetQuote("sh601398", TestQuote("工商银行", "5"));
  service_.SetQuote("sz000001", TestQuote("平安银行", "12"));
  ClickHeading(1);
  ASSERT_EQ(Column(1).first(), "sz000002");  // descending text
  ClickHeading(1);
  ASSERT_EQ(Column(1).first(), "sh600000");
  Watch().StartLiveRefresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Grid().CellText(4, 5) == "12"; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return List().RefreshBusyFlag == 0; }, 10000));
  Watch().StopLiveRefresh();
  EXPECT_EQ(Column(1), (QStringList{"sz000002", "sh600000", "sh601398", "sz000001"}));
  EXPECT_EQ(Grid().TextColour(4, 5), kGridRed);
}

TEST_F(WatchOrderSortTest, HeadingClickOnAnEmptyGridSortsNothing) {
  Start("");
  ClickHeading(5);
  EXPECT_EQ(Grid().RowCount(), 1);
  EXPECT_EQ(SelectedRow(), 0);
  EXPECT_EQ(Ordering().SelectedCode(), "");
  EXPECT_EQ(Ordering().NextSortDirection(), SortDirection::Descending);
}

TEST_F(WatchOrderSortTest, ClicksTrackTheSelection) {
  StartWithFour();
  ClickRow(3);
  EXPECT_EQ(SelectedRow(), 3);
  EXPECT_EQ(Ordering().SelectedCode(), "sh601398");
  EXPECT_EQ(Grid().Background(3, 5), kGridBlue);
  EXPECT_EQ(Grid().Background(1, 5), kGridBlack);
  // A click below the last stock leaves the cursor, and so the selection.
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {},
                    QPoint(CellCentre(4, 2).x(), Grid().viewport()->height() - 5));
  EXPECT_EQ(SelectedRow(), 3);
  // A right press alone does nothing.
  QTest::mousePress(Grid().viewport(), Qt::RightButton, {}, CellCentre(1, 2));
  EXPECT_EQ(SelectedRow(), 3);
  QTest::mouseRelease(Grid().viewport(), Qt::RightButton, {}, CellCentre(1, 2));
  Feature().Menu().Menu()->hide();
  EXPECT_EQ(SelectedRow(), 1);
}

}  // namespace
}  // namespace qv::test
