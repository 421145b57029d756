#pragma once
// The single-trade calculator as a function of its control texts: every
// change of an input recomputes every label, so a controller passes the
// current texts after each change and writes back every label text.
#include <string>
#include <string_view>

#include "calculator/fee_fields.h"

namespace qv {

struct SingleTradeFields {
  FeeFields fees;
  std::string buyPrice;    // 编辑框单价
  std::string buyShares;   // 编辑框股数
  std::string sellPrice;   // 编辑框mcdj
  std::string sellShares;  // 编辑框mcgs
};

struct SingleTradeLabels {
  std::string stampDuty{"0.00"};     // 标签yhs: purchase + sale stamp duty
  std::string transferFee{"0.00"};   // 标签ghf: one side
  std::string commission{"0.00"};    // 标签yj: purchase + sale commission
  std::string purchaseTotal{"0.00"}; // 标签hj
  std::string costPrice{"0.00"};     // 标签cb; "0.00" while no shares are bought
  std::string saleTotal{"0.00"};     // 标签mchj
  std::string profit{"0.00"};        // 标签yl
  std::string profitRatio{"0.00%"};  // 标签bl; "0.00%" while buy price * sold shares is 0
  double lastProfit = 0;             // the real profit, kept for the break-even search
  bool overflow = false;             // an amount too large to hold counted as 0
};

SingleTradeLabels RecalculateSingleTrade(const SingleTradeFields& fields);

inline constexpr std::string_view kBreakEvenMissingInputMessage = "请输入买入股数和买入单价";
inline constexpr std::string_view kBreakEvenMissingInputTitle = "注意";

struct SingleBreakEven {
  BreakEvenStatus status = BreakEvenStatus::MissingInput;
  SingleTradeFields fields;   // the inputs as the search left them
  SingleTradeLabels labels;   // of the last computation; only when `computed`
  bool computed = false;      // false when refused: no field was written
  std::string breakEven{"0.00"};  // 标签bbj
  double lastProfit = 0;      // LastProfit after the search
  int steps = 0;              // steps of 0.01 taken
};

// The break-even search of 按钮1 over RecalculateSingleTrade: sells the whole
// purchase (编辑框mcgs gets the text of 编辑框股数) and tries 编辑框mcdj from
// the buy price text upwards in steps of 0.01 until the profit is at least 0.
// Refuses empty buy share count or buy price (MissingInput, the message
// above) and a share count that is not a positive number (NoSharesToSell,
// shown with the same message); gives up as NotFound after
// kMaxBreakEvenSteps or when a step no longer raises the price, leaving the
// last price tried and 标签bbj at "0.00". A controller writes `fields`
// into the sell boxes (its recomputation gives `labels` again) and `breakEven`
// into 标签bbj.
SingleBreakEven FindBreakEvenSellPrice(const SingleTradeFields& fields);

}  // namespace qv
