// The watch-list grid on the tab "我的自选股" after startup: rows, cells,
// colours, highlight, font size and size rule, through the real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <string>

#include "common/encoding.h"
#include "common/file_io.h"
#include "main_window_fixture.h"
#include "platform/window_timer.h"
#include "watchlist/watch_grid.h"
#include "watchlist/watch_grid_rules.h"
#include "watchlist/watch_list_controller.h"

namespace qv::test {
namespace {

QColor Rgb(int r, int g, int b) { return QColor(r, g, b); }

class WatchGridTest : public MainWindowFixture {
 protected:
  void StartWith(const std::string& fileText) {
    ASSERT_TRUE(WriteFileAtomic(ProgramDir() / "zxg.data", EncodeGb18030(fileText)));
    Start();
  }
  WatchGrid& Grid() { return *Find<WatchGrid>("高级表格_自选股"); }
  WatchListController& Watch() { return *app_->watchList; }
  QColor TextColour(int row, int col) {
    const QModelIndex i = Grid().model()->index(row - 1, col);
    return Grid().model()->data(i, Qt::ForegroundRole).value<QColor>();
  }
  QColor Background(int row, int col) {
    const QModelIndex i = Grid().model()->index(row - 1, col);
    return Grid().model()->data(i, Qt::BackgroundRole).value<QColor>();
  }
  // Writes quote cells of a row as a refresh pass would leave them.
  void SetCells(int row, std::initializer_list<std::pair<int, const char*>> cells) {
    for (const auto& [col, text] : cells) Grid().SetCellText(row, col, QString::fromUtf8(text));
  }
};

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += "\r\n";
    text += "sh" + std::to_string(600000 + i) + "|股票" + std::to_string(i) + "|10.5|1000|理由" +
            std::to_string(i);
  }
  return text;
}

TEST_F(WatchGridTest, StartupShowsEveryStoredStockWithoutFetchingQuotes) {
  StartWith(Lines(150));
  WatchGrid* grid = Find<WatchGrid>("高级表格_自选股");
  ASSERT_NE(grid, nullptr);
  QWidget* page = Window().PageByName("我的自选股");
  EXPECT_TRUE(page->isAncestorOf(grid));
  EXPECT_EQ(grid->RowCount(), 151);
  EXPECT_EQ(grid->ColumnCount(), 19);
  for (int r = 1; r <= 150; ++r) {
    ASSERT_EQ(grid->CellText(r, 0), QString::number(r));
    ASSERT_EQ(grid->CellText(r, 1), QString("sh%1").arg(600000 + r - 1));
    ASSERT_EQ(grid->CellText(r, 18), QString("理由%1").arg(r - 1));
  }
  // An entry that was never refreshed.
  EXPECT_EQ(grid->CellText(7, 2), "股票6");
  EXPECT_EQ(grid->CellText(7, 3), "10.5");
  EXPECT_EQ(grid->CellText(7, 4), "1000");
  for (int c = 5; c <= 15; ++c) EXPECT_EQ(grid->CellText(7, c), "") << c;
  EXPECT_EQ(grid->CellText(7, 16), "0");
  EXPECT_EQ(grid->CellText(7, 17), "0");
  Watch().ColourGridRows();
  EXPECT_EQ(TextColour(7, 2), Rgb(255, 255, 255));
  EXPECT_TRUE(http_.Urls().empty());

  // The refresh is stopped.
  EXPECT_TRUE(Find<QPushButton>("按钮_启动实时行情")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("按钮_停止实时行情")->isEnabled());
  EXPECT_EQ(Find<QLabel>("标签_实时状态")->text(), "状态：实时接收系统关闭");
  EXPECT_EQ(Find<QLabel>("标签_总盈亏")->text(), "总盈亏:");
  EXPECT_EQ(Find<QPushButton>("按钮_手工计算盈利")->text(), "手工计算盈利");
  EXPECT_EQ(Window().Timer("时钟_实时行情")->Period(), 0);
}

TEST_F(WatchGridTest, HeadingsWidthsAndDesignColours) {
  StartWith("");
  WatchGrid& grid = Grid();
  EXPECT_EQ(grid.RowCount(), 1);  // the heading row alone
  const char* headings[] = {"序",    "股票代码", "股票名称", "买入价", "股数",  "最新",   "涨跌",
                            "涨幅%", "最高",     "涨幅%",    "最低",   "涨幅%", "今开",   "昨收",
                            "盈亏",  "盈亏率%",  "成交额-万元", "成交手", "买入理由"};
  const int widths[] = {20, 63, 65, 48, 45, 48, 40, 45, 40, 45, 40, 45, 40, 40, 60, 50, 65, 50, 360};
  for (int c = 0; c < 19; ++c) {
    EXPECT_EQ(grid.CellText(0, c), QString::fromUtf8(headings[c])) << c;
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(c), widths[c]) << c;
    EXPECT_EQ(grid.model()->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(headings[c]));
    EXPECT_EQ(grid.TextColour(0, c), kGridWhite);
    EXPECT_EQ(grid.Background(0, c), kGridBlack);
  }
  EXPECT_FALSE(grid.HeadingAlignment(0) & Qt::AlignHCenter);
  for (int c = 1; c < 19; ++c) EXPECT_TRUE(grid.HeadingAlignment(c) & Qt::AlignHCenter) << c;
  EXPECT_EQ(grid.palette().color(QPalette::Base), Rgb(0, 0, 0));
  QStyleOptionViewItem option;
  const auto lines = static_cast<QRgb>(grid.style()->styleHint(QStyle::SH_Table_GridLineColor, &option, &grid));
  EXPECT_EQ(QColor::fromRgba(lines), Rgb(96, 96, 96));
  EXPECT_TRUE(grid.showGrid());
}

TEST_F(WatchGridTest, HighlightPaintsTheSelectedRowBlue) {
  StartWith(Lines(5));
  WatchListController& watch = Watch();
  watch.State().SelectedRow = 3;
  watch.HighlightSelectedRow();
  for (int r = 1; r <= 5; ++r) {
    for (int c = 0; c < 19; ++c) {
      ASSERT_EQ(Background(r, c), r == 3 ? Rgb(0, 0, 255) : Rgb(0, 0, 0)) << r << "," << c;
    }
  }
  for (int selected : {0, 6, -1, 500}) {
    watch.State().SelectedRow = selected;
    watch.HighlightSelectedRow();
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(Background(r, 4), Rgb(0, 0, 0)) << selected;
  }
  EXPECT_EQ(Grid().TextColour(0, 5), kGridWhite);
  EXPECT_EQ(Grid().Background(0, 5), kGridBlack);
}

TEST_F(WatchGridTest, RowsAreColouredFromTheirOwnCells) {
  StartWith(Lines(4));
  const QColor red = Rgb(255, 47, 47), green = Rgb(60, 255, 60), white = Rgb(255, 255, 255);
  // Up, with the high equal to the previous close.
  SetCells(1, {{5, "10.5"}, {8, "10.00"}, {10, "9.9"}, {12, "10.1"}, {13, "10"}, {14, "426.8"}});
  // Down, with a loss.
  SetCells(2, {{5, "9.5"}, {8, "10.2"}, {10, "9.4"}, {12, "9.9"}, {13, "10"}, {14, "-12.2"}});
  // Suspended, with a loss: all white.
  SetCells(3, {{5, "0.000"}, {8, "10.2"}, {10, "9.4"}, {12, "9.9"}, {13, "10"}, {14, "-120"}});
  Watch().ColourGridRows();

  const int lastCols[] = {2, 5, 6, 7};
  for (int c : lastCols) {
    EXPECT_EQ(TextColour(1, c), red) << c;
    EXPECT_EQ(TextColour(2, c), green) << c;
    EXPECT_EQ(TextColour(3, c), white) << c;
    EXPECT_EQ(TextColour(4, c), white) << c;
  }
  EXPECT_EQ(TextColour(1, 8), white);
  EXPECT_EQ(TextColour(1, 9), white);
  EXPECT_EQ(TextColour(1, 10), green);
  EXPECT_EQ(TextColour(1, 11), green);
  EXPECT_EQ(TextColour(1, 12), red);
  EXPECT_EQ(TextColour(1, 14), red);
  EXPECT_EQ(TextColour(1, 15), red);
  EXPECT_EQ(TextColour(2, 8), red);
  EXPECT_EQ(TextColour(2, 14), green);
  EXPECT_EQ(TextColour(2, 15), green);
  for (int c : {8, 9, 10, 11, 12, 14, 15}) EXPECT_EQ(TextColour(3, c), white) << c;
  // Columns the colouring leaves alone.
  for (int c : {0, 1, 3, 4, 13, 16, 17, 18}) EXPECT_EQ(TextColour(1, c), white) << c;

  // New texts keep the old colours until the next colouring.
  SetCells(1, {{5, "9"}});
  EXPECT_EQ(TextColour(1, 5), red);
  Watch().ColourGridRows();
  EXPECT_EQ(TextColour(1, 5), green);
}

TEST_F(WatchGridTest, FontButtonsChangeFontRowsAndWidths) {
  StartWith(Lines(3));
  WatchGrid& grid = Grid();
  const int font = grid.FontHeight(0, 0);
  ASSERT_GT(font, 0);
  auto* grow = Find<QPushButton>("按钮_增大字体");
  auto* shrink = Find<QPushButton>("按钮_缩小字体");
  ASSERT_EQ(grow->text(), "增大字体");
  ASSERT_EQ(shrink->text(), "缩小字体");
  for (int i = 0; i < 4; ++i) grow->click();
  EXPECT_EQ(grid.FontHeight(0, 0), font + 12);
  EXPECT_EQ(grid.FontHeight(2, 7), font + 12);
  EXPECT_EQ(grid.font().pixelSize(), font + 12);
  EXPECT_EQ(grid.horizontalHeader()->font().pixelSize(), font + 12);
  EXPECT_EQ(grid.RowHeight(), 25);
  EXPECT_EQ(grid.verticalHeader()->sectionSize(1), 25);
  EXPECT_EQ(grid.horizontalHeader()->height(), 25);
  EXPECT_EQ(grid.ColumnWidth(0), 40);
  EXPECT_EQ(grid.ColumnWidth(18), 380);

  shrink->click();
  EXPECT_EQ(grid.FontHeight(0, 0), font + 9);
  EXPECT_EQ(grid.RowHeight(), 20);
  EXPECT_EQ(grid.ColumnWidth(0), 35);
  EXPECT_EQ(grid.ColumnWidth(16), 80);
}

TEST_F(WatchGridTest, TextsThatDoNotFitAreElidedAndShownWholeAsTooltip) {
  StartWith("sh600519|贵州茅台|1650.5|100|");
  Window().show();
  Window().Tabs()->setCurrentIndex(Window().FindTabByName("我的自选股"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  WatchGrid& grid = Grid();
  SetCells(1, {{5, "1460.76"}, {8, "1460.76"}, {14, "-143266.05"}, {15, "-86.77"}});
  auto tooltipAt = [&](int row, int col) {
    QToolTip::hideText();
    (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
    const QRect cell = grid.visualRect(grid.model()->index(row - 1, col));
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  auto fits = [&](int row, int col) {  // beside the grid line and the padding
    return QFontMetrics(grid.font()).horizontalAdvance(grid.CellText(row, col)) <=
           grid.ColumnWidth(col) - 4;
  };
  // At the starting font a six-digit loss and a four-digit price fit.
  for (int col : {1, 5, 8, 14, 15}) {
    EXPECT_TRUE(fits(1, col)) << col;
    EXPECT_EQ(tooltipAt(1, col), "") << col;
  }
  // Two steps larger, the code and the loss no longer fit: their tooltips
  // carry the whole texts.
  auto* grow = Find<QPushButton>("按钮_增大字体");
  grow->click();
  grow->click();
  EXPECT_FALSE(fits(1, 14));
  EXPECT_EQ(tooltipAt(1, 14), "-143266.05");
  EXPECT_EQ(tooltipAt(1, 6), "");  // empty cell
  for (int col = 0; col < grid.ColumnCount(); ++col) {
    const QRect cell = grid.visualRect(grid.model()->index(0, col));
    if (!grid.viewport()->rect().contains(cell)) continue;
    EXPECT_EQ(tooltipAt(1, col), fits(1, col) ? QString() : grid.CellText(1, col)) << col;
  }
  QToolTip::hideText();
}

TEST_F(WatchGridTest, GridFollowsTheWindowSizeAndFitsItsTab) {
  StartWith(Lines(3));
  Window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  Window().Tabs()->setCurrentIndex(Window().FindTabByName("我的自选股"));
  EXPECT_EQ(Grid().size(), QSize(842 - 34, 698 - 198));
  QWidget* page = Window().PageByName("我的自选股");
  EXPECT_TRUE(page->rect().contains(Grid().geometry())) << page->width() << "x" << page->height();
  for (const char* name : {"按钮_启动实时行情", "按钮_停止实时行情", "标签_实时状态", "按钮_手工计算盈利",
                           "标签_总盈亏", "按钮_缩小字体", "按钮_增大字体"}) {
    QWidget* w = Find<QWidget>(name);
    EXPECT_TRUE(page->rect().contains(w->geometry())) << name;
    EXPECT_FALSE(w->geometry().intersects(Grid().geometry())) << name;
  }
  Window().resize(900, 700);
  EXPECT_EQ(Grid().size(), QSize(866, 502));
}

TEST_F(WatchGridTest, BadLinesInTheFileAreSkipped) {
  StartWith("sh600000|浦发银行|10.5\r\n\r\n|浦发银行|10.5|1000|x\r\nsz000002|万科A|||\r\n"
            "sh600036|招商银行|30|200|短线|止损9.5");
  EXPECT_EQ(Grid().RowCount(), 3);
  EXPECT_EQ(Grid().CellText(1, 1), "sz000002");
  EXPECT_EQ(Grid().CellText(1, 3), "");
  EXPECT_EQ(Grid().CellText(2, 18), "短线");
}

}  // namespace
}  // namespace qv::test
