#include "calculator/single_trade.h"

#include "common/numbers.h"

namespace qv {

namespace {

SingleTrade ReadTrade(const SingleTradeFields& fields) {
  SingleTrade trade;
  trade.buyPrice = ToDouble(fields.buyPrice);
  trade.buyShares = ToInteger(fields.buyShares);
  trade.sellPrice = ToDouble(fields.sellPrice);
  trade.sellShares = ToInteger(fields.sellShares);
  return trade;
}

}  // namespace

SingleTradeLabels RecalculateSingleTrade(const SingleTradeFields& fields) {
  const SingleTradeResult r = ComputeSingleTrade(ReadTrade(fields), ReadFeeSettings(fields.fees));

  SingleTradeLabels labels;
  labels.transferFee = AmountText(r.transferFee);
  labels.stampDuty = AmountText(r.stampDutyShown);
  labels.commission = AmountText(r.commissionShown);
  labels.costPrice = r.costPrice ? AmountText(*r.costPrice) : std::string(kNoValueText);
  labels.purchaseTotal = AmountText(r.purchaseTotal);
  labels.saleTotal = AmountText(r.saleTotal);
  labels.profit = AmountText(r.profit);
  labels.profitRatio =
      r.profitRatio ? AmountText(*r.profitRatio) + "%" : std::string(kNoRatioText);
  labels.lastProfit = r.profit;
  labels.overflow = r.overflow;
  return labels;
}

SingleBreakEven FindBreakEvenSellPrice(const SingleTradeFields& fields) {
  SingleBreakEven out;
  out.fields = fields;
  if (fields.buyShares.empty() || fields.buyPrice.empty()) {
    out.status = BreakEvenStatus::MissingInput;
    return out;
  }
  if (ToInteger(fields.buyShares) <= 0) {
    out.status = BreakEvenStatus::NoSharesToSell;
    return out;
  }
  out.fields.sellShares = fields.buyShares;
  out.fields.sellPrice = fields.buyPrice;
  out.computed = true;
  // Each step is the computation a write into the sell price box runs; the
  // labels are built once, for the price the search stops at.
  const FeeSettings fees = ReadFeeSettings(fields.fees);
  SingleTrade trade = ReadTrade(out.fields);
  bool found = false;
  for (;;) {
    trade.sellPrice = ToDouble(out.fields.sellPrice);
    const SingleTradeResult r = ComputeSingleTrade(trade, fees);
    if (r.overflow) break;
    if (AtLeast(r.profit, 0)) {
      found = true;
      break;
    }
    if (out.steps >= kMaxBreakEvenSteps) break;
    std::string next = NextSellPriceCandidate(out.fields.sellPrice);
    if (!(ToDouble(next) > trade.sellPrice)) break;
    out.fields.sellPrice = std::move(next);
    ++out.steps;
  }
  out.labels = RecalculateSingleTrade(out.fields);
  out.lastProfit = out.labels.lastProfit;
  if (found) {
    out.status = BreakEvenStatus::Found;
    out.breakEven = out.fields.sellPrice;
    return out;
  }
  out.status = BreakEvenStatus::NotFound;
  return out;
}

}  // namespace qv
