#pragma once
// The multi-buy calculator: a list of purchases ("price|count" items, the
// texts as typed) sold at one price, with the fee rules of the single-trade
// calculator, as functions of the control texts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/fee_fields.h"

namespace qv {

struct Purchase {
  double price = 0;
  long long shares = 0;
};

struct MultiBuyResult {
  double profit = 0;
  std::optional<double> profitRatio;  // percent; none when the amount bought is 0
  bool overflow = false;
};

// Nothing for an empty list. The transfer fee follows the last purchase.
std::optional<MultiBuyResult> ComputeMultiBuy(const std::vector<Purchase>& purchases,
                                              long long soldShares, double sellPrice,
                                              const FeeSettings& fees);

// 列表框股票 item for a purchase: price text, "|", count text.
std::string PurchaseItemText(std::string_view priceText, std::string_view countText);
// The price is the text before the first "|", the count the text after it,
// truncated to whole shares.
Purchase ParsePurchaseItem(std::string_view item);

enum class AddPurchaseCheck { Ok, MissingPrice, MissingCount };
inline constexpr std::string_view kMissingBuyPriceMessage = "请先输入股票的买入价格";
inline constexpr std::string_view kMissingBuyCountMessage = "请先输入股票的买入数";
inline constexpr std::string_view kMissingPurchaseTitle = "注意：";

// Appends the purchase unless a field is empty (then nothing changes).
AddPurchaseCheck AddPurchase(std::vector<std::string>& items, std::string_view priceText,
                             std::string_view countText);
// Deletes item `selected`; an index outside the list (no selection) changes nothing.
void DeletePurchase(std::vector<std::string>& items, int selected);
// The text for 编辑框多卖数: the counts of all items added up, the running sum
// truncated to whole shares after each addition; a sum beyond the range of a
// whole number counts as 0.
std::string RecountSoldShares(const std::vector<std::string>& items);

struct MultiBuyFields {
  FeeFields fees;
  std::vector<std::string> purchases;  // 列表框股票 items
  std::string soldShares;              // 编辑框多卖数
  std::string sellPrice;               // 编辑框多卖价
};

struct MultiBuyLabels {
  std::string profit;       // 标签多赢利
  std::string profitRatio;  // 标签多赢利比例; "0.00%" while the amount bought is 0
  double lastProfit = 0;    // LastMultiProfit
  bool overflow = false;
};

// Nothing when the list is empty: no label changes and LastMultiProfit keeps its value.
std::optional<MultiBuyLabels> RecalculateMultiBuy(const MultiBuyFields& fields);

inline constexpr std::string_view kNoSoldSharesMessage = "请输入大于0的卖出数";
inline constexpr std::string_view kNoSoldSharesTitle = "注意：";

// The first price the break-even search tries, in the label number form:
// starting from 0, each item's price is taken when the price held is 0 or
// exceeds it by more than 1e-7.
std::string LowestPurchasePrice(const std::vector<std::string>& items);

struct MultiBreakEven {
  BreakEvenStatus status = BreakEvenStatus::Found;
  std::string sellPrice;  // 编辑框多卖价 as the search left it (unchanged when refused)
  std::optional<MultiBuyLabels> labels;  // of the last computation, if any ran
  std::string breakEven{"0.00"};         // 标签多保本
  double lastProfit = 0;                 // LastMultiProfit after the search
  int steps = 0;
};

// The break-even search of 按钮_多保本 over RecalculateMultiBuy: tries
// 编辑框多卖价 from the lowest purchase price upwards in steps of 0.01 until
// the profit is at least 0; the sold count is left as it is. An empty list
// ends at once and shows "0". Refuses a non-empty list whose sold count is not
// a positive number (NoSharesToSell, kNoSoldSharesMessage); gives up as
// NotFound like the single-trade search.
MultiBreakEven FindMultiBreakEven(const MultiBuyFields& fields);

}  // namespace qv
