#include "watchlist/watch_grid_ops.h"

#include <cstdlib>
#include <string_view>

namespace qv {
namespace {

constexpr int kPriceColumns[] = {grid_col::kName, grid_col::kLast, grid_col::kChange,
                                 grid_col::kChangePct};

std::string_view View(const QByteArray& bytes) {
  return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

void SetUpGrid(WatchGrid& grid, const WatchList& list, int selectedRow) {
  WatchGrid::Batch batch(grid);
  grid.SetColumnCount(kGridColumnCount);
  grid.SetRowCount(static_cast<int>(list.Size()) + 1);
  for (int c = 1; c < kGridColumnCount; ++c) grid.SetHeadingAlignment(c, Qt::AlignHCenter);
  for (int c = 0; c < kGridColumnCount; ++c) {
    grid.SetColumnWidth(c, kGridColumns[c].width);
    grid.SetCellText(0, c, QString::fromUtf8(kGridColumns[c].heading));
  }
  HighlightSelectedRow(grid, selectedRow);
  ColourGridRows(grid);
}

void FillGrid(WatchGrid& grid, const std::vector<WatchEntry>& entries) {
  WatchGrid::Batch batch(grid);
  grid.SetRowCount(static_cast<int>(entries.size()) + 1);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    grid.SetRowTexts(row, MakeGridRowTexts(entries[i], row));
  }
}

void FillGrid(WatchGrid& grid, const WatchList& list) { FillGrid(grid, list.Snapshot()); }

void HighlightSelectedRow(WatchGrid& grid, int selectedRow) {
  WatchGrid::Batch batch(grid);
  for (int r = 1; r < grid.RowCount(); ++r) grid.SetRowBackground(r, kGridBlack);
  if (selectedRow >= 1 && selectedRow < grid.RowCount()) grid.SetRowBackground(selectedRow, kGridBlue);
  grid.SetRowBackground(0, kGridBlack);
  for (int c = 0; c < grid.ColumnCount(); ++c) grid.SetTextColour(0, c, kGridWhite);
}

void ColourGridRows(WatchGrid& grid) {
  WatchGrid::Batch batch(grid);
  for (int r = 1; r < grid.RowCount(); ++r) {
    const QByteArray last = grid.CellText(r, grid_col::kLast).toUtf8();
    const QByteArray high = grid.CellText(r, grid_col::kHigh).toUtf8();
    const QByteArray low = grid.CellText(r, grid_col::kLow).toUtf8();
    const QByteArray open = grid.CellText(r, grid_col::kOpen).toUtf8();
    const QByteArray prevClose = grid.CellText(r, grid_col::kPrevClose).toUtf8();
    const QByteArray profit = grid.CellText(r, grid_col::kProfit).toUtf8();
    const GridRowColours colours = ColoursFromCells(
        {View(last), View(high), View(low), View(open), View(prevClose), View(profit)});
    for (int c : kPriceColumns) grid.SetTextColour(r, c, colours.last);
    grid.SetTextColour(r, grid_col::kHigh, colours.high);
    grid.SetTextColour(r, grid_col::kHighPct, colours.high);
    grid.SetTextColour(r, grid_col::kLow, colours.low);
    grid.SetTextColour(r, grid_col::kLowPct, colours.low);
    grid.SetTextColour(r, grid_col::kOpen, colours.open);
    grid.SetTextColour(r, grid_col::kProfit, colours.profit);
    grid.SetTextColour(r, grid_col::kProfitPct, colours.profit);
  }
}

void ChangeGridFontSize(WatchGrid& grid, int delta) {
  const int height = std::abs(grid.FontHeight(0, 0));
  grid.SetFontHeight(height + delta);
  grid.SetRowHeight(delta < 0 ? 20 : 25);
  const int step = delta < 0 ? -5 : 5;
  for (int c = 0; c < grid.ColumnCount(); ++c) grid.SetColumnWidth(c, grid.ColumnWidth(c) + step);
}

}  // namespace qv
