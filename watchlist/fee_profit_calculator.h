#pragma once
// A ProfitCalculator over the single-trade fee engine, holding the
// calculator's field texts itself: for use while the calculator's own
// controls are not there.
#include "common/settings.h"
#include "calculator/single_trade.h"
#include "watchlist/profit_calculator.h"

namespace qv {

// The fee fields as the calculator's controls hold them after startup:
// rates, other fee and stamp-duty mode from section "main" (a value that
// is empty, or a mode that is none of the three items, keeps the design
// text), stamp duty and transfer fee checked.
FeeFields FeeFieldsFromSettings(const Settings& settings);

class FeeProfitCalculator : public ProfitCalculator {
 public:
  // `fees`: the rates, stamp-duty mode and fee check boxes as they stand.
  explicit FeeProfitCalculator(FeeFields fees = {});

  void SetTransferFee(bool charged) override;
  void SetBuyPrice(const std::string& text) override;
  void SetBuyShares(const std::string& text) override;
  void SetSellPrice(const std::string& text) override;
  void SetSellShares(const std::string& text) override;
  std::string ProfitText() const override { return labels_.profit; }
  std::string ProfitRatioText() const override { return labels_.profitRatio; }

  const SingleTradeFields& Fields() const { return fields_; }

 private:
  void Recalculate() { labels_ = RecalculateSingleTrade(fields_); }

  SingleTradeFields fields_;
  SingleTradeLabels labels_;
};

}  // namespace qv
