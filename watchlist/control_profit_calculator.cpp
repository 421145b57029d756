#include "watchlist/control_profit_calculator.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace qv {
namespace {

template <class T>
T* Control(QWidget* root, const char* name) {
  return root->findChild<T*>(QString::fromUtf8(name));
}

}  // namespace

std::unique_ptr<ControlProfitCalculator> ControlProfitCalculator::Find(QWidget* root) {
  if (!root) return nullptr;
  std::unique_ptr<ControlProfitCalculator> c(new ControlProfitCalculator);
  c->transferFee_ = Control<QCheckBox>(root, "选择框ghf");
  c->buyPrice_ = Control<QLineEdit>(root, "编辑框单价");
  c->buyShares_ = Control<QLineEdit>(root, "编辑框股数");
  c->sellPrice_ = Control<QLineEdit>(root, "编辑框mcdj");
  c->sellShares_ = Control<QLineEdit>(root, "编辑框mcgs");
  c->profit_ = Control<QLabel>(root, "标签yl");
  c->ratio_ = Control<QLabel>(root, "标签bl");
  if (!c->transferFee_ || !c->buyPrice_ || !c->buyShares_ || !c->sellPrice_ || !c->sellShares_ ||
      !c->profit_ || !c->ratio_) {
    return nullptr;
  }
  return c;
}

void ControlProfitCalculator::Write(QLineEdit* box, const std::string& text) {
  if (box) box->setText(QString::fromStdString(text));  // its change handler recomputes
}

void ControlProfitCalculator::SetTransferFee(bool charged) {
  if (transferFee_) transferFee_->setChecked(charged);
}

void ControlProfitCalculator::SetBuyPrice(const std::string& text) { Write(buyPrice_, text); }
void ControlProfitCalculator::SetBuyShares(const std::string& text) { Write(buyShares_, text); }
void ControlProfitCalculator::SetSellPrice(const std::string& text) { Write(sellPrice_, text); }
void ControlProfitCalculator::SetSellShares(const std::string& text) { Write(sellShares_, text); }

std::string ControlProfitCalculator::ProfitText() const {
  return profit_ ? profit_->text().toStdString() : std::string();
}

std::string ControlProfitCalculator::ProfitRatioText() const {
  return ratio_ ? ratio_->text().toStdString() : std::string();
}

}  // namespace qv
