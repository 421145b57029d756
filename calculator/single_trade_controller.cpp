#include "calculator/single_trade_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <optional>
#include <vector>

#include "platform/app_context.h"
#include "platform/dialogs.h"
#include "platform/worker_wait.h"

namespace qv {
namespace {

constexpr const char* kFeeSection = "main";
constexpr const char* kStampRateKey = "印花税率";
constexpr const char* kCommissionRateKey = "佣金率";
constexpr const char* kOtherFeeKey = "其他费用";
constexpr const char* kOtherFeeChargedKey = "其他费用判断";
constexpr const char* kStampModeKey = "印花税买卖判断";

std::string Text(const QLineEdit* box) { return box->text().toStdString(); }

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Follows the controller while it exists; afterwards writes go nowhere and
// the results read empty.
class ControllerProfitCalculator : public ProfitCalculator {
 public:
  explicit ControllerProfitCalculator(SingleTradeController* target) : target_(target) {}
  void SetTransferFee(bool charged) override {
    if (target_) target_->SetTransferFee(charged);
  }
  void SetBuyPrice(const std::string& text) override {
    if (target_) target_->SetBuyPrice(text);
  }
  void SetBuyShares(const std::string& text) override {
    if (target_) target_->SetBuyShares(text);
  }
  void SetSellPrice(const std::string& text) override {
    if (target_) target_->SetSellPrice(text);
  }
  void SetSellShares(const std::string& text) override {
    if (target_) target_->SetSellShares(text);
  }
  std::string ProfitText() const override { return target_ ? target_->ProfitText() : std::string(); }
  std::string ProfitRatioText() const override {
    return target_ ? target_->ProfitRatioText() : std::string();
  }

 private:
  QPointer<SingleTradeController> target_;
};

}  // namespace

FeeFields ReadFeeFields(const SingleTradeControls& c) {
  FeeFields f;
  f.commissionRate = Text(c.commissionRate);
  f.stampRate = Text(c.stampRate);
  f.stampMode = c.stampMode->currentText().toStdString();
  f.stampDuty = c.stampDuty->isChecked();
  f.transferFee = c.transferFee->isChecked();
  f.otherFeeCharged = c.otherFeeCharged->isChecked();
  f.otherFee = Text(c.otherFee);
  return f;
}

SingleTradeController::SingleTradeController(AppContext& context,
                                             const SingleTradeControls& controls)
    : ctx_(context), controls_(controls) {
  Connect();
}

SingleTradeController::~SingleTradeController() = default;

void SingleTradeController::Connect() {
  const SingleTradeControls& c = controls_;
  for (QLineEdit* box : {c.buyPrice, c.buyShares, c.sellPrice, c.sellShares, c.commissionRate,
                         c.stampRate, c.otherFee}) {
    connect(box, &QLineEdit::textChanged, this, &SingleTradeController::RecalculateSingleTrade);
  }
  // Also a check box set by the program recomputes.
  for (QCheckBox* box : {c.stampDuty, c.transferFee, c.otherFeeCharged}) {
    connect(box, &QCheckBox::toggled, this, &SingleTradeController::RecalculateSingleTrade);
  }
  connect(c.stampMode, &QComboBox::currentIndexChanged, this,
          &SingleTradeController::RecalculateSingleTrade);
  connect(c.findBreakEven, &QPushButton::clicked, this,
          &SingleTradeController::FindBreakEvenSellPrice);
  connect(c.save, &QPushButton::clicked, this, &SingleTradeController::SaveFeeRates);
}

SingleTradeFields SingleTradeController::ReadFields() const {
  SingleTradeFields f;
  f.fees = ReadFeeFields(controls_);
  f.buyPrice = Text(controls_.buyPrice);
  f.buyShares = Text(controls_.buyShares);
  f.sellPrice = Text(controls_.sellPrice);
  f.sellShares = Text(controls_.sellShares);
  return f;
}

void SingleTradeController::ShowLabels(const SingleTradeLabels& labels) {
  const SingleTradeControls& c = controls_;
  c.transferFeeShown->setText(Q(labels.transferFee));
  c.stampDutyShown->setText(Q(labels.stampDuty));
  c.commission->setText(Q(labels.commission));
  c.costPrice->setText(Q(labels.costPrice));
  c.purchaseTotal->setText(Q(labels.purchaseTotal));
  c.saleTotal->setText(Q(labels.saleTotal));
  c.profit->setText(Q(labels.profit));
  c.profitRatio->setText(Q(labels.profitRatio));
  lastProfit_ = labels.lastProfit;
}

void SingleTradeController::RecalculateSingleTrade() {
  ShowLabels(qv::RecalculateSingleTrade(ReadFields()));
}

void SingleTradeController::WriteBox(QLineEdit* box, const std::string& text) {
  const QString value = Q(text);
  // A box that already holds the text sends no change; the results must be
  // fresh all the same.
  if (box->text() == value) RecalculateSingleTrade();
  else box->setText(value);
}

void SingleTradeController::FindBreakEvenSellPrice() {
  controls_.breakEven->setText(QStringLiteral("0.00"));
  lastProfit_ = 0;
  // A search that gives up takes 100,000 steps: it runs on a worker while
  // the window answers, with the button disabled.
  std::optional<ButtonBusy> busy(std::in_place, controls_.findBreakEven,
                                 controls_.findBreakEven->window());
  const SingleBreakEven r = AwaitOnWorker<SingleBreakEven>(
      [fields = ReadFields()] { return qv::FindBreakEvenSellPrice(fields); });
  busy.reset();
  if (r.status == BreakEvenStatus::MissingInput || r.status == BreakEvenStatus::NoSharesToSell) {
    ctx_.dialogs.Message(Q(kBreakEvenMissingInputMessage), Q(kBreakEvenMissingInputTitle));
    return;
  }
  if (r.computed) {
    WriteBox(controls_.sellShares, r.fields.sellShares);
    WriteBox(controls_.sellPrice, r.fields.sellPrice);
    ShowLabels(r.labels);
    lastProfit_ = r.lastProfit;
  }
  if (r.status == BreakEvenStatus::Found) {
    controls_.breakEven->setText(Q(r.breakEven));
    return;
  }
  ctx_.dialogs.Message(Q(kBreakEvenNotFoundMessage), Q(kBreakEvenNotFoundTitle));
}

void SingleTradeController::SaveFeeRates() {
  const Settings& s = ctx_.settings;
  s.Write(kFeeSection, kCommissionRateKey, Text(controls_.commissionRate));
  s.Write(kFeeSection, kStampRateKey, Text(controls_.stampRate));
  s.Write(kFeeSection, kOtherFeeKey, Text(controls_.otherFee));
  s.Write(kFeeSection, kStampModeKey, controls_.stampMode->currentText().toStdString());
  s.Write(kFeeSection, kOtherFeeChargedKey, controls_.otherFeeCharged->isChecked() ? "1" : "0");
}

void SingleTradeController::LoadFeeSettings() {
  const Settings& s = ctx_.settings;
  const struct {
    const char* key;
    const char* defaultValue;
    QLineEdit* box;
  } rates[] = {
      {kStampRateKey, "1.0", controls_.stampRate},
      {kCommissionRateKey, "3.0", controls_.commissionRate},
      {kOtherFeeKey, "0.00", controls_.otherFee},
  };
  // The missing rates get their defaults in one save (three on a first start).
  std::vector<SettingValue> missing;
  for (const auto& rate : rates) {
    const std::string value = s.Read(kFeeSection, rate.key);
    if (value.empty()) missing.push_back({rate.key, rate.defaultValue});
    else rate.box->setText(Q(value));
  }
  if (!missing.empty()) s.Write(kFeeSection, missing);
  controls_.otherFeeCharged->setChecked(s.Read(kFeeSection, kOtherFeeChargedKey) == "1");
  const int mode = controls_.stampMode->findText(
      Q(s.Read(kFeeSection, kStampModeKey, kStampSellOnlyText)), Qt::MatchExactly);
  if (mode >= 0) controls_.stampMode->setCurrentIndex(mode);
}

void SingleTradeController::SetTransferFee(bool charged) {
  if (controls_.transferFee->isChecked() == charged) RecalculateSingleTrade();
  else controls_.transferFee->setChecked(charged);
}

void SingleTradeController::SetBuyPrice(const std::string& text) { WriteBox(controls_.buyPrice, text); }
void SingleTradeController::SetBuyShares(const std::string& text) {
  WriteBox(controls_.buyShares, text);
}
void SingleTradeController::SetSellPrice(const std::string& text) {
  WriteBox(controls_.sellPrice, text);
}
void SingleTradeController::SetSellShares(const std::string& text) {
  WriteBox(controls_.sellShares, text);
}

std::string SingleTradeController::ProfitText() const {
  return controls_.profit->text().toStdString();
}

std::string SingleTradeController::ProfitRatioText() const {
  return controls_.profitRatio->text().toStdString();
}

std::unique_ptr<ProfitCalculator> SingleTradeController::ProfitCalculatorView() {
  return std::make_unique<ControllerProfitCalculator>(this);
}

}  // namespace qv
