#include "watchlist/fee_profit_calculator.h"

namespace qv {
namespace {

constexpr const char* kFeeSection = "main";

void TakeIfSet(const Settings& settings, const char* key, std::string& field) {
  std::string value = settings.Read(kFeeSection, key);
  if (!value.empty()) field = std::move(value);
}

}  // namespace

FeeFields FeeFieldsFromSettings(const Settings& settings) {
  FeeFields fees;
  TakeIfSet(settings, "佣金率", fees.commissionRate);
  TakeIfSet(settings, "印花税率", fees.stampRate);
  TakeIfSet(settings, "其他费用", fees.otherFee);
  fees.otherFeeCharged = settings.Read(kFeeSection, "其他费用判断") == "1";
  const std::string mode = settings.Read(kFeeSection, "印花税买卖判断", kStampSellOnlyText);
  if (mode == kStampSellOnlyText || mode == kStampBothSidesText || mode == kStampBuyOnlyText) {
    fees.stampMode = mode;
  }
  return fees;
}

FeeProfitCalculator::FeeProfitCalculator(FeeFields fees) {
  fields_.fees = std::move(fees);
  Recalculate();
}

void FeeProfitCalculator::SetTransferFee(bool charged) {
  fields_.fees.transferFee = charged;
  Recalculate();
}

void FeeProfitCalculator::SetBuyPrice(const std::string& text) {
  fields_.buyPrice = text;
  Recalculate();
}

void FeeProfitCalculator::SetBuyShares(const std::string& text) {
  fields_.buyShares = text;
  Recalculate();
}

void FeeProfitCalculator::SetSellPrice(const std::string& text) {
  fields_.sellPrice = text;
  Recalculate();
}

void FeeProfitCalculator::SetSellShares(const std::string& text) {
  fields_.sellShares = text;
  Recalculate();
}

}  // namespace qv
