#include "calculator/fee_engine.h"

#include <cmath>

#include "common/numbers.h"

namespace qv {

StampDutyMode StampDutyModeFromText(std::string_view text) {
  if (text == kStampSellOnlyText) return StampDutyMode::SellOnly;
  if (text == kStampBuyOnlyText) return StampDutyMode::BuyOnly;
  return StampDutyMode::BothSides;
}

bool AtLeast(double x, double y) { return x - y >= -kEpsilon; }

double RoundFen(double x, bool* overflow) {
  double r = RoundHalfAway(x, 2);
  if (!std::isfinite(x) || !std::isfinite(r)) {
    if (overflow) *overflow = true;
    return 0;
  }
  return r;
}

double Commission(double amount, double rate, bool* overflow) {
  double c = RoundFen(amount * rate, overflow);
  return AtLeast(c, kMinimumCommission) ? c : kMinimumCommission;
}

double StampDuty(double amount, double rate, bool* overflow) {
  return RoundFen(amount * rate, overflow);
}

double TransferFee(long long buyShares, bool* overflow) {
  if (buyShares < 1000) return kMinimumTransferFee;
  double fee = RoundFen(static_cast<double>(buyShares) / 1000 * 0.6, overflow);
  return AtLeast(fee, kMinimumTransferFee) ? fee : kMinimumTransferFee;
}

namespace {

// A sum of held amounts that no longer fits counts as 0, like a rounded one.
double Held(double x, bool* overflow) {
  if (std::isfinite(x)) return x;
  *overflow = true;
  return 0;
}

}  // namespace

SingleTradeResult ComputeSingleTrade(const SingleTrade& t, const FeeSettings& f) {
  SingleTradeResult r;
  bool* of = &r.overflow;
  const double buyShares = static_cast<double>(t.buyShares);
  const double sellShares = static_cast<double>(t.sellShares);

  const double buyCommission = Commission(t.buyPrice * buyShares, f.commissionRate, of);
  const double soldPartCommission = Commission(t.buyPrice * sellShares, f.commissionRate, of);
  const double saleCommission = Commission(t.sellPrice * sellShares, f.commissionRate, of);

  double buyStamp = 0, soldPartStamp = 0, saleStamp = 0;
  if (f.stampDuty) {
    buyStamp = StampDuty(t.buyPrice * buyShares, f.stampRate, of);
    soldPartStamp = StampDuty(t.buyPrice * sellShares, f.stampRate, of);
    saleStamp = StampDuty(t.sellPrice * sellShares, f.stampRate, of);
  }

  const double transfer = f.transferFee ? TransferFee(t.buyShares, of) : 0;
  const double other = f.otherFee;
  r.transferFee = transfer;

  switch (f.stampMode) {
    case StampDutyMode::SellOnly:
      buyStamp = 0;
      soldPartStamp = 0;
      break;
    case StampDutyMode::BuyOnly:
      saleStamp = 0;
      break;
    case StampDutyMode::BothSides:
      break;
  }

  r.stampDutyShown = Held(buyStamp + saleStamp, of);
  r.commissionShown = Held(buyCommission + saleCommission, of);
  r.purchaseTotal = Held(transfer + buyStamp + buyCommission + other, of);
  r.saleTotal = Held(transfer + saleStamp + saleCommission + other, of);

  if (t.buyShares != 0) {
    r.costPrice = RoundFen((t.buyPrice * buyShares + r.purchaseTotal) / buyShares, of);
  }
  r.profit = RoundFen((t.sellPrice * sellShares - t.buyPrice * sellShares) -
                          (transfer + soldPartStamp + soldPartCommission + other) - r.saleTotal,
                      of);
  const double boughtSold = t.buyPrice * sellShares;
  if (std::isfinite(boughtSold) && !NearlyEqual(boughtSold, 0)) {
    r.profitRatio = RoundFen(r.profit / boughtSold * 100, of);
  }
  return r;
}

}  // namespace qv
