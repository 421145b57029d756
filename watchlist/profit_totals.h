#pragma once
// The manual profit calculation over the watch list.
#include <functional>

#include "watchlist/profit_calculator.h"
#include "watchlist/watch_list.h"

namespace qv {

// Raises both refresh flags; for every entry in list order clears Profit
// and ProfitPct and, when it has a buy price, a share count and a last
// price, runs it through `calculator` and takes back the profit and the
// ratio (without "%"); the total drops its fraction after every stock.
// Then `show(total)` (the total label and the grid), then the flags go
// down. Window thread. Returns the total.
long long CalculateProfits(WatchList& list, ProfitCalculator& calculator,
                           const std::function<void(long long total)>& show = {});

// The whole part, toward zero, of total + profit.
long long AddTruncated(long long total, double profit);

}  // namespace qv
