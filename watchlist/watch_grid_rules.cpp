#include "watchlist/watch_grid_rules.h"

#include "common/numbers.h"

namespace qv {
namespace {

std::uint32_t AgainstPrevClose(float value, float prevClose) {
  if (value > prevClose) return kGridRed;
  if (value < prevClose) return kGridGreen;
  return kGridWhite;
}

}  // namespace

std::string AmountInTenThousands(std::string_view amount) {
  return NumberToText(RoundHalfAway(ToDouble(amount) / 10000.0, 0));
}

GridRowTexts MakeGridRowTexts(const WatchEntry& e, int row) {
  return GridRowTexts{
      std::to_string(row), e.Code,          e.Name,          e.EntryPrice,   e.ShareCount,
      e.Last,              e.Change,        e.ChangePct,     e.High,         e.HighChangePct,
      e.Low,               e.LowChangePct,  e.Open,          e.PrevClose,    e.Profit,
      e.ProfitPct,         AmountInTenThousands(e.Amount), ToLots(e.Volume), e.BuyReason,
  };
}

GridRowColours ColoursFromCells(const GridColourCells& cells) {
  GridRowColours colours;
  const float last = ToFloat(cells.last);
  if (IsZeroPrice(last)) return colours;
  const float prevClose = ToFloat(cells.prevClose);
  colours.last = AgainstPrevClose(last, prevClose);
  colours.high = AgainstPrevClose(ToFloat(cells.high), prevClose);
  colours.low = AgainstPrevClose(ToFloat(cells.low), prevClose);
  colours.open = AgainstPrevClose(ToFloat(cells.open), prevClose);
  const double profit = ToFloat(cells.profit);
  if (profit > kEpsilon) colours.profit = kGridRed;
  else if (profit < -kEpsilon) colours.profit = kGridGreen;
  return colours;
}

}  // namespace qv
