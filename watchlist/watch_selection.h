#pragma once
// The selected stock of the watch-list grid: SelectedCode (SelectedRow is
// kept in WatchListState), and how a grid row leads to its list entry.
#include <QString>
#include <memory>
#include <mutex>
#include <string>

namespace qv {

class WatchGrid;
class WatchList;

// SelectedCode: the "股票代码" cell of the row of the last click. Written
// on the window thread, read from any thread (the news and chart workers).
class SelectedCodeHolder {
 public:
  std::string Get() const {
    std::lock_guard lock(mutex_);
    return code_;
  }
  void Set(std::string code) {
    std::lock_guard lock(mutex_);
    code_ = std::move(code);
  }

 private:
  mutable std::mutex mutex_;
  std::string code_;
};

// The first grid column with `heading` (the grid's column headings), or -1.
int GridColumnOf(const char* heading);

// The text of the "股票代码" cell of `row`; empty for the heading row and
// for rows beyond the last.
QString GridRowCode(const WatchGrid& grid, int row);

// Whether `row` is a grid row that shows a stock of the list.
bool RowHoldsStock(const WatchGrid& grid, const WatchList& list, int row);

// The list position (0-based) of the entry with `code`: position row - 1
// when that entry has the code (the grid in list order), otherwise the
// first entry with it (the grid sorted); -1 when no entry has it.
int EntryPositionForCode(const WatchList& list, const std::string& code, int row);

// The list position of the stock shown in grid row `row`, or -1 when the
// row shows none.
int EntryPositionForRow(const WatchGrid& grid, const WatchList& list, int row);

}  // namespace qv
