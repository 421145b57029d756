#include "calculator/calculator_controller.h"

#include "ui/main_window.h"

namespace qv {

CalculatorController::CalculatorController(AppContext& context, MainWindow& window)
    : controls_(BuildCalculatorTab(window.PageByName(QString::fromUtf8(kCalculatorTabName)))),
      singleTrade_(std::make_unique<SingleTradeController>(context, controls_.single)),
      multiBuy_(std::make_unique<MultiBuyController>(context, controls_.multi, controls_.single)) {}

CalculatorController::~CalculatorController() = default;

}  // namespace qv
