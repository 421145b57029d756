#pragma once
// A ProfitCalculator through the fee calculator's own controls on the main
// window: writing a field runs the calculator's change handler, and the
// results are read from its labels.
#include <QPointer>
#include <memory>

#include "watchlist/profit_calculator.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace qv {

class ControlProfitCalculator : public ProfitCalculator {
 public:
  // The calculator of `root` when all seven controls are there, else null.
  static std::unique_ptr<ControlProfitCalculator> Find(QWidget* root);

  void SetTransferFee(bool charged) override;
  void SetBuyPrice(const std::string& text) override;
  void SetBuyShares(const std::string& text) override;
  void SetSellPrice(const std::string& text) override;
  void SetSellShares(const std::string& text) override;
  std::string ProfitText() const override;
  std::string ProfitRatioText() const override;

 private:
  ControlProfitCalculator() = default;
  static void Write(QLineEdit* box, const std::string& text);

  QPointer<QCheckBox> transferFee_;  // 选择框ghf
  QPointer<QLineEdit> buyPrice_;     // 编辑框单价
  QPointer<QLineEdit> buyShares_;    // 编辑框股数
  QPointer<QLineEdit> sellPrice_;    // 编辑框mcdj
  QPointer<QLineEdit> sellShares_;   // 编辑框mcgs
  QPointer<QLabel> profit_;          // 标签yl
  QPointer<QLabel> ratio_;           // 标签bl
};

}  // namespace qv
