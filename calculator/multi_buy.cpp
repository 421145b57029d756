#include "calculator/multi_buy.h"

#include <cmath>

#include "common/numbers.h"

namespace qv {

std::optional<MultiBuyResult> ComputeMultiBuy(const std::vector<Purchase>& purchases,
                                              long long soldShares, double sellPrice,
                                              const FeeSettings& f) {
  if (purchases.empty()) return std::nullopt;
  MultiBuyResult r;
  bool* of = &r.overflow;
  const double sold = static_cast<double>(soldShares);
  double buyCommission = 0, saleCommission = 0, buyStamp = 0, saleStamp = 0;
  double transfer = 0, bought = 0;
  for (const Purchase& p : purchases) {
    const double amount = p.price * static_cast<double>(p.shares);
    buyCommission += Commission(amount, f.commissionRate, of);
    saleCommission = Commission(sellPrice * sold, f.commissionRate, of);
    if (f.stampDuty) {
      buyStamp += StampDuty(amount, f.stampRate, of);
      saleStamp = StampDuty(sellPrice * sold, f.stampRate, of);
    }
    transfer = f.transferFee ? TransferFee(p.shares, of) : 0;
    bought += amount;
  }
  switch (f.stampMode) {
    case StampDutyMode::SellOnly:
      buyStamp = 0;
      break;
    case StampDutyMode::BuyOnly:
      saleStamp = 0;
      break;
    case StampDutyMode::BothSides:
      break;
  }
  const double other = f.otherFee;
  r.profit = RoundFen((sellPrice * sold - bought) -
                          (transfer + buyStamp + buyCommission + other) -
                          (transfer + saleStamp + saleCommission + other),
                      of);
  if (!std::isfinite(bought)) {
    r.overflow = true;
  } else if (!NearlyEqual(bought, 0)) {
    r.profitRatio = RoundFen(r.profit / bought * 100, of);
  }
  return r;
}

std::string PurchaseItemText(std::string_view priceText, std::string_view countText) {
  std::string item(priceText);
  item += '|';
  item += countText;
  return item;
}

namespace {

// The text after the first "|" (empty when there is none).
std::string_view CountPart(std::string_view item) {
  std::size_t bar = item.find('|');
  return bar == std::string_view::npos ? std::string_view() : item.substr(bar + 1);
}

}  // namespace

Purchase ParsePurchaseItem(std::string_view item) {
  Purchase p;
  p.price = ToDouble(item.substr(0, item.find('|')));
  p.shares = ToInteger(CountPart(item));
  return p;
}

AddPurchaseCheck AddPurchase(std::vector<std::string>& items, std::string_view priceText,
                             std::string_view countText) {
  if (priceText.empty()) return AddPurchaseCheck::MissingPrice;
  if (countText.empty()) return AddPurchaseCheck::MissingCount;
  items.push_back(PurchaseItemText(priceText, countText));
  return AddPurchaseCheck::Ok;
}

void DeletePurchase(std::vector<std::string>& items, int selected) {
  if (selected < 0 || static_cast<std::size_t>(selected) >= items.size()) return;
  items.erase(items.begin() + selected);
}

std::string RecountSoldShares(const std::vector<std::string>& items) {
  long long sum = 0;
  for (const std::string& item : items) {
    const double next = static_cast<double>(sum) + ToDouble(CountPart(item));
    sum = (next > -9.2e18 && next < 9.2e18) ? static_cast<long long>(next) : 0;
  }
  return std::to_string(sum);
}

std::optional<MultiBuyLabels> RecalculateMultiBuy(const MultiBuyFields& fields) {
  std::vector<Purchase> purchases;
  purchases.reserve(fields.purchases.size());
  for (const std::string& item : fields.purchases) purchases.push_back(ParsePurchaseItem(item));
  std::optional<MultiBuyResult> r =
      ComputeMultiBuy(purchases, ToInteger(fields.soldShares), ToDouble(fields.sellPrice),
                      ReadFeeSettings(fields.fees));
  if (!r) return std::nullopt;
  MultiBuyLabels labels;
  labels.profit = AmountText(r->profit);
  labels.profitRatio =
      r->profitRatio ? AmountText(*r->profitRatio) + "%" : std::string(kNoRatioText);
  labels.lastProfit = r->profit;
  labels.overflow = r->overflow;
  return labels;
}

std::string LowestPurchasePrice(const std::vector<std::string>& items) {
  double lowest = 0;
  for (const std::string& item : items) {
    const double price = ParsePurchaseItem(item).price;
    if (NearlyEqual(lowest, 0) || lowest - price > kEpsilon) lowest = price;
  }
  return NumberToText(lowest);
}

MultiBreakEven FindMultiBreakEven(const MultiBuyFields& fields) {
  MultiBreakEven out;
  out.sellPrice = fields.sellPrice;
  if (!fields.purchases.empty() && ToInteger(fields.soldShares) <= 0) {
    out.status = BreakEvenStatus::NoSharesToSell;
    return out;
  }
  // Each step is the computation a write into the sell price box runs; the
  // labels are built once, for the price the search stops at.
  std::vector<Purchase> purchases;
  purchases.reserve(fields.purchases.size());
  for (const std::string& item : fields.purchases) purchases.push_back(ParsePurchaseItem(item));
  const FeeSettings fees = ReadFeeSettings(fields.fees);
  const long long sold = ToInteger(fields.soldShares);
  out.sellPrice = LowestPurchasePrice(fields.purchases);
  bool found = false;
  for (;;) {
    const double price = ToDouble(out.sellPrice);
    // An empty list computes nothing: LastMultiProfit stays at 0.
    const std::optional<MultiBuyResult> r = ComputeMultiBuy(purchases, sold, price, fees);
    if (r && r->overflow) break;
    if (AtLeast(r ? r->profit : 0, 0)) {
      found = true;
      break;
    }
    if (out.steps >= kMaxBreakEvenSteps) break;
    std::string next = NextSellPriceCandidate(out.sellPrice);
    if (!(ToDouble(next) > price)) break;
    out.sellPrice = std::move(next);
    ++out.steps;
  }
  MultiBuyFields last = fields;
  last.sellPrice = out.sellPrice;
  out.labels = RecalculateMultiBuy(last);
  if (out.labels) out.lastProfit = out.labels->lastProfit;
  if (found) {
    out.status = BreakEvenStatus::Found;
    out.breakEven = out.sellPrice;
    return out;
  }
  out.status = BreakEvenStatus::NotFound;
  return out;
}

}  // namespace qv
