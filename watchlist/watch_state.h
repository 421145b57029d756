#pragma once
// The watch list's process-wide state: the list with its refresh flags and
// the selected grid row.
#include "watchlist/watch_list.h"

namespace qv {

struct WatchListState {
  WatchList list;
  // SelectedRow: the selected grid row, 1 for the first stock, 0 for none.
  // Window thread.
  int SelectedRow = 0;
};

}  // namespace qv
