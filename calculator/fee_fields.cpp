#include "calculator/fee_fields.h"

#include "common/numbers.h"

namespace qv {

FeeSettings ReadFeeSettings(const FeeFields& fields) {
  FeeSettings s;
  s.commissionRate = ToDouble(fields.commissionRate) / 1000;
  s.stampRate = ToDouble(fields.stampRate) / 1000;
  s.stampMode = StampDutyModeFromText(fields.stampMode);
  s.stampDuty = fields.stampDuty;
  s.transferFee = fields.transferFee;
  s.otherFee = fields.otherFeeCharged ? ToDouble(fields.otherFee) : 0;
  return s;
}

std::string AmountText(double x) { return NumberToText(x); }

std::string NextSellPriceCandidate(std::string_view priceText) {
  return NumberToText(ToDouble(priceText) + 0.01);
}

}  // namespace qv
