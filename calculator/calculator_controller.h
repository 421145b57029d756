#pragma once
// The tab "股票计算器+校时": builds its controls on the main window's page
// and owns the handlers of the single-trade and multi-buy calculators.
#include <memory>

#include "calculator/calculator_tab.h"
#include "calculator/multi_buy_controller.h"
#include "calculator/single_trade_controller.h"

namespace qv {

struct AppContext;
class MainWindow;

class CalculatorController {
 public:
  CalculatorController(AppContext& context, MainWindow& window);
  ~CalculatorController();

  const CalculatorTabControls& Controls() const { return controls_; }
  SingleTradeController& SingleTrade() { return *singleTrade_; }
  MultiBuyController& MultiBuy() { return *multiBuy_; }

 private:
  CalculatorTabControls controls_;
  std::unique_ptr<SingleTradeController> singleTrade_;
  std::unique_ptr<MultiBuyController> multiBuy_;
};

}  // namespace qv
