#pragma once
// The handlers of the multi-buy calculator in "分组框7": adding and
// deleting purchases, the recount of the sold shares, the computation and
// the break-even search. The rates, the stamp-duty mode and the fee check
// boxes are those of the single-trade calculator.
#include <QObject>
#include <string>
#include <vector>

#include "calculator/calculator_tab.h"
#include "calculator/multi_buy.h"

namespace qv {

struct AppContext;

class MultiBuyController : public QObject {
  Q_OBJECT
 public:
  MultiBuyController(AppContext& context, const MultiBuyControls& controls,
                     const SingleTradeControls& feeControls);
  ~MultiBuyController() override;

  const MultiBuyControls& Controls() const { return controls_; }
  std::vector<std::string> Purchases() const;
  MultiBuyFields ReadFields() const;
  double LastMultiProfit() const { return lastMultiProfit_; }

  // The click of "按钮_add".
  void AddPurchase();
  // The click of "按钮_del".
  void DeletePurchase();
  void RecountSoldShares();
  // The click of "按钮3" and every change of "编辑框多卖价".
  void RecalculateMultiBuy();
  // The click of "按钮_多保本".
  void FindMultiBreakEven();

 private:
  void Connect();
  void ShowLabels(const MultiBuyLabels& labels);

  AppContext& ctx_;
  MultiBuyControls controls_;
  SingleTradeControls fees_;
  double lastMultiProfit_ = 0;  // LastMultiProfit
};

}  // namespace qv
