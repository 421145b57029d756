#pragma once
// What the watch-list grid shows: its columns, the texts of a stock row and
// the text colours a row takes from its own cells. No widgets here.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "watchlist/watch_entry.h"

namespace qv {

inline constexpr int kGridColumnCount = 19;

struct GridColumn {
  const char* heading;
  int width;  // pixels
};

inline constexpr GridColumn kGridColumns[kGridColumnCount] = {
    {"序", 20},      {"股票代码", 63}, {"股票名称", 65},    {"买入价", 48},  {"股数", 45},
    {"最新", 48},    {"涨跌", 40},     {"涨幅%", 45},       {"最高", 40},    {"涨幅%", 45},
    {"最低", 40},    {"涨幅%", 45},    {"今开", 40},        {"昨收", 40},    {"盈亏", 60},
    {"盈亏率%", 50}, {"成交额-万元", 65}, {"成交手", 50}, {"买入理由", 360},
};

// Columns whose cells the colouring reads or writes.
namespace grid_col {
inline constexpr int kName = 2;
inline constexpr int kLast = 5;
inline constexpr int kChange = 6;
inline constexpr int kChangePct = 7;
inline constexpr int kHigh = 8;
inline constexpr int kHighPct = 9;
inline constexpr int kLow = 10;
inline constexpr int kLowPct = 11;
inline constexpr int kOpen = 12;
inline constexpr int kPrevClose = 13;
inline constexpr int kProfit = 14;
inline constexpr int kProfitPct = 15;
}  // namespace grid_col

// Colours as 0x00BBGGRR.
inline constexpr std::uint32_t kGridRed = 3092479;     // RGB 255, 47, 47
inline constexpr std::uint32_t kGridGreen = 3997500;   // RGB 60, 255, 60
inline constexpr std::uint32_t kGridWhite = 16777215;
inline constexpr std::uint32_t kGridBlue = 16711680;   // selected row
inline constexpr std::uint32_t kGridBlack = 0;
inline constexpr std::uint32_t kGridLineGrey = 6316128;  // RGB 96, 96, 96

using GridRowTexts = std::array<std::string, kGridColumnCount>;

// The 19 cell texts of the entry shown in grid row `row` (1 for the first).
GridRowTexts MakeGridRowTexts(const WatchEntry& entry, int row);

// Column 16: Amount in units of 10,000 yuan, rounded to a whole number.
std::string AmountInTenThousands(std::string_view amount);

struct GridRowColours {
  std::uint32_t last = kGridWhite;
  std::uint32_t high = kGridWhite;
  std::uint32_t low = kGridWhite;
  std::uint32_t open = kGridWhite;
  std::uint32_t profit = kGridWhite;
  bool operator==(const GridRowColours&) const = default;
};

// The cells a row's colours are read from.
struct GridColourCells {
  std::string_view last, high, low, open, prevClose, profit;
};

// White throughout without a last price; otherwise each price against the
// previous close (single precision, exact comparison) and the profit
// against +-1e-7: red above, green below, white equal.
GridRowColours ColoursFromCells(const GridColourCells& cells);

}  // namespace qv
