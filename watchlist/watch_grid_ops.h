#pragma once
// The grid's operations: set up, fill from the list, highlight the selected
// row, colour the rows from their cells, change the font size.
#include "watchlist/watch_grid.h"
#include "watchlist/watch_list.h"

namespace qv {

// Columns, widths, headings (centred from column 1), then the highlight
// and the colours.
void SetUpGrid(WatchGrid& grid, const WatchList& list, int selectedRow);

// Row count and every cell text of every stock row, from a consistent copy
// of the list.
void FillGrid(WatchGrid& grid, const WatchList& list);
void FillGrid(WatchGrid& grid, const std::vector<WatchEntry>& entries);

// Every background black, `selectedRow` blue; the heading row white on black.
void HighlightSelectedRow(WatchGrid& grid, int selectedRow);

// Text colours of the stock rows from their own cells.
void ColourGridRows(WatchGrid& grid);

// Font of every cell by `delta` pixels; rows 20 px high when shrinking and
// 25 px when enlarging; every column 5 px narrower or wider.
void ChangeGridFontSize(WatchGrid& grid, int delta);

}  // namespace qv
