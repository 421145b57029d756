/*
 * Resolves a grid row to a list position through the stock code shown in it, so a sorted grid
 * still leads to the right entry.
 */
#include "watchlist/watch_selection.h"

#include <cstring>

#include "watchlist/watch_grid.h"
#include "watchlist/watch_grid_rules.h"
#include "watchlist/watch_list.h"

namespace qv {

int GridColumnOf(const char* heading) {
  for (int c = 0; c < kGridColumnCount; ++c) {
    if (std::strcmp(kGridColumns[c].heading, heading) == 0) return c;
  }
  return -1;
}

QString GridRowCode(const WatchGrid& grid, int row) {
  if (row < 1 || row >= grid.RowCount()) return {};
  return grid.CellText(row, GridColumnOf("股票代码"));
}

bool RowHoldsStock(const WatchGrid& grid, const WatchList& list, int row) {
  return EntryPositionForRow(grid, list, row) >= 0;
}

int EntryPositionForCode(const WatchList& list, const std::string& code, int row) {
  // A blank cell matches nothing, even an entry whose Code is empty.
  if (code.empty()) return -1;
  const auto& entries = list.Entries();
  // Row 3 tries entries[2] first, so with duplicate codes in list order each row keeps its own
  // entry.
  if (row >= 1 && row <= static_cast<int>(entries.size()) &&
      entries[static_cast<std::size_t>(row - 1)].Code == code) {
    return row - 1;
  }
  return list.IndexOf(code);
}

int EntryPositionForRow(const WatchGrid& grid, const WatchList& list, int row) {
  // Bounded by the list's size; GridRowCode checks the grid's own row count.
  if (row < 1 || row > static_cast<int>(list.Size())) return -1;
  return EntryPositionForCode(list, GridRowCode(grid, row).toStdString(), row);
}

}  // namespace qv
