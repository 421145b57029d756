#pragma once
// One stock of the watch list: its latest quote plus the user's holding.
#include <string>

#include "market/quote.h"

namespace qv {

// The quote fields (the QuoteRecord base) are filled by FetchQuote; only
// Name of them is stored in the watch-list file.
struct WatchEntry : QuoteRecord {
  std::string Code;        // StockCode
  std::string EntryPrice;  // buy price as typed
  std::string ShareCount;  // number of shares as typed
  std::string BuyReason;   // reason as typed
  // From the last manual profit calculation; never stored.
  std::string Profit;
  std::string ProfitPct;  // without "%"

  QuoteRecord& Quote() { return *this; }
  const QuoteRecord& Quote() const { return *this; }

  bool operator==(const WatchEntry&) const = default;
};

}  // namespace qv
