#pragma once
// The handlers of the fee rates and the single-trade calculator on the tab
// "股票计算器+校时": every change of an input recomputes every label, the
// break-even search of "按钮1", storing the rates, and the fee settings at
// startup. It is also the fee engine the watch list's profit calculation
// writes into.
#include <QObject>
#include <memory>

#include "calculator/calculator_tab.h"
#include "calculator/single_trade.h"
#include "watchlist/profit_calculator.h"

namespace qv {

struct AppContext;

// The rate boxes, the stamp-duty mode and the three fee check boxes as they
// stand; the multi-buy calculator reads them too.
FeeFields ReadFeeFields(const SingleTradeControls& controls);

class SingleTradeController : public QObject, public ProfitCalculator {
  Q_OBJECT
 public:
  SingleTradeController(AppContext& context, const SingleTradeControls& controls);
  ~SingleTradeController() override;

  const SingleTradeControls& Controls() const { return controls_; }
  SingleTradeFields ReadFields() const;
  double LastProfit() const { return lastProfit_; }

  // Startup: "印花税率", "佣金率" and "其他费用" of section "main" into their
  // boxes, or their defaults into the file when empty; then the other-fee
  // check box and the stamp-duty mode.
  void LoadFeeSettings();

  void RecalculateSingleTrade();
  // The click of "按钮1".
  void FindBreakEvenSellPrice();
  // The click of "按钮save".
  void SaveFeeRates();

  // ProfitCalculator: each write recomputes before it returns, also when the
  // box already held that text.
  void SetTransferFee(bool charged) override;
  void SetBuyPrice(const std::string& text) override;
  void SetBuyShares(const std::string& text) override;
  void SetSellPrice(const std::string& text) override;
  void SetSellShares(const std::string& text) override;
  std::string ProfitText() const override;
  std::string ProfitRatioText() const override;

  // A calculator for the watch list that writes into these controls for as
  // long as they exist.
  std::unique_ptr<ProfitCalculator> ProfitCalculatorView();

 private:
  void Connect();
  void ShowLabels(const SingleTradeLabels& labels);
  void WriteBox(QLineEdit* box, const std::string& text);

  AppContext& ctx_;
  SingleTradeControls controls_;
  double lastProfit_ = 0;  // LastProfit
};

}  // namespace qv
