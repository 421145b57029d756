#include "watchlist/profit_totals.h"

#include <cmath>
#include <limits>

#include "common/numbers.h"

namespace qv {
namespace {

bool HasHolding(const WatchEntry& e) {
  return !e.EntryPrice.empty() && !e.ShareCount.empty() && !e.Last.empty() &&
         !IsZeroPrice(ToFloat(e.Last));
}

std::string WithoutPercent(std::string text) {
  std::erase(text, '%');
  return text;
}

}  // namespace

long long AddTruncated(long long total, double profit) {
  const double sum = std::trunc(static_cast<double>(total) + profit);
  // Totals beyond the range of a whole number stop at its ends.
  constexpr double kLimit = 9.2e18;
  if (!(sum > -kLimit)) return -static_cast<long long>(kLimit);
  if (!(sum < kLimit)) return static_cast<long long>(kLimit);
  return static_cast<long long>(sum);
}

long long CalculateProfits(WatchList& list, ProfitCalculator& calculator,
                           const std::function<void(long long total)>& show) {
  list.BeginProfitCalculation();
  long long total = 0;
  // Quote fields come from a consistent copy; the profits go into the list.
  const std::vector<WatchEntry> quotes = list.Snapshot();
  std::vector<WatchEntry>& entries = list.MutableEntries();
  for (std::size_t i = 0; i < entries.size() && i < quotes.size(); ++i) {
    WatchEntry& e = entries[i];
    e.Profit.clear();
    e.ProfitPct.clear();
    const WatchEntry& q = quotes[i];
    if (!HasHolding(q)) continue;
    if (q.Code.find("sh") != std::string::npos) calculator.SetTransferFee(true);
    if (q.Code.find("sz") != std::string::npos) calculator.SetTransferFee(false);
    calculator.SetBuyPrice(q.EntryPrice);
    calculator.SetBuyShares(q.ShareCount);
    calculator.SetSellPrice(q.Last);
    calculator.SetSellShares(q.ShareCount);
    e.Profit = calculator.ProfitText();
    e.ProfitPct = WithoutPercent(calculator.ProfitRatioText());
    total = AddTruncated(total, ToFloat(e.Profit));
  }
  if (show) show(total);
  list.EndProfitCalculation();
  return total;
}

}  // namespace qv
