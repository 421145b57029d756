#pragma once
// The fee-rate controls shared by the single-trade and multi-buy
// calculators, held as the texts and states the controls show.
#include <string>
#include <string_view>

#include "calculator/fee_engine.h"

namespace qv {

struct FeeFields {
  std::string commissionRate = "3.0";           // 编辑框佣金, per mille
  std::string stampRate = "1.0";                // 编辑框印花税, per mille
  std::string stampMode{kStampSellOnlyText};    // 组合框_印花税, item text
  bool stampDuty = true;                        // 选择框yhs
  bool transferFee = true;                      // 选择框ghf
  bool otherFeeCharged = false;                 // 选择框qt
  std::string otherFee = "0.00";                // 编辑框qt, yuan per side
};

// Rates divided by 1000; texts that are not numbers count as 0.
FeeSettings ReadFeeSettings(const FeeFields& fields);

// A label's text for an amount: "%.13g", no trailing zeros.
std::string AmountText(double x);

// What a cost price or ratio label shows when its divisor is 0.
inline constexpr std::string_view kNoValueText = "0.00";
inline constexpr std::string_view kNoRatioText = "0.00%";

// The next sell price a break-even search tries: the number in `priceText`
// plus 0.01, written as a label number.
std::string NextSellPriceCandidate(std::string_view priceText);

// A break-even search gives up after this many steps of 0.01 (prices up to
// 1000 yuan above its start), or at once when a step no longer raises the
// price, so that no input keeps it running.
inline constexpr int kMaxBreakEvenSteps = 100000;

enum class BreakEvenStatus {
  Found,          // the break-even price is shown
  MissingInput,   // refused before the search; fields unchanged
  NoSharesToSell, // refused: the share count is 0, negative or not a number
  NotFound,       // gave up: no price within reach breaks even
};

inline constexpr std::string_view kBreakEvenNotFoundMessage =
    "找不到保本卖出价，请检查费率、股数和价格";
inline constexpr std::string_view kBreakEvenNotFoundTitle = "提示";

}  // namespace qv
