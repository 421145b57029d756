#include "calculator/multi_buy_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <optional>

#include "platform/worker_wait.h"
#include "platform/app_context.h"
#include "calculator/single_trade_controller.h"
#include "platform/dialogs.h"

namespace qv {
namespace {

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MultiBuyController::MultiBuyController(AppContext& context, const MultiBuyControls& controls,
                                       const SingleTradeControls& feeControls)
    : ctx_(context), controls_(controls), fees_(feeControls) {
  Connect();
}

MultiBuyController::~MultiBuyController() = default;

void MultiBuyController::Connect() {
  connect(controls_.add, &QPushButton::clicked, this, &MultiBuyController::AddPurchase);
  connect(controls_.remove, &QPushButton::clicked, this, &MultiBuyController::DeletePurchase);
  connect(controls_.calculate, &QPushButton::clicked, this,
          &MultiBuyController::RecalculateMultiBuy);
  connect(controls_.sellPrice, &QLineEdit::textChanged, this,
          &MultiBuyController::RecalculateMultiBuy);
  connect(controls_.findBreakEven, &QPushButton::clicked, this,
          &MultiBuyController::FindMultiBreakEven);
}

std::vector<std::string> MultiBuyController::Purchases() const {
  std::vector<std::string> items;
  items.reserve(controls_.purchases->count());
  for (int i = 0; i < controls_.purchases->count(); ++i) {
    items.push_back(controls_.purchases->item(i)->text().toStdString());
  }
  return items;
}

MultiBuyFields MultiBuyController::ReadFields() const {
  MultiBuyFields f;
  f.fees = ReadFeeFields(fees_);
  f.purchases = Purchases();
  f.soldShares = controls_.soldShares->text().toStdString();
  f.sellPrice = controls_.sellPrice->text().toStdString();
  return f;
}

void MultiBuyController::AddPurchase() {
  std::vector<std::string> items = Purchases();
  switch (qv::AddPurchase(items, controls_.buyPrice->text().toStdString(),
                          controls_.buyCount->text().toStdString())) {
    case AddPurchaseCheck::MissingPrice:
      ctx_.dialogs.Message(Q(kMissingBuyPriceMessage), Q(kMissingPurchaseTitle));
      controls_.buyPrice->setFocus();
      return;
    case AddPurchaseCheck::MissingCount:
      ctx_.dialogs.Message(Q(kMissingBuyCountMessage), Q(kMissingPurchaseTitle));
      controls_.buyCount->setFocus();
      return;
    case AddPurchaseCheck::Ok:
      break;
  }
  controls_.purchases->addItem(Q(items.back()));
  RecountSoldShares();
}

void MultiBuyController::DeletePurchase() {
  QListWidget* list = controls_.purchases;
  const QList<QListWidgetItem*> selected = list->selectedItems();
  const int row = selected.isEmpty() ? -1 : list->row(selected.first());
  std::vector<std::string> items = Purchases();
  qv::DeletePurchase(items, row);
  if (static_cast<int>(items.size()) < list->count()) delete list->takeItem(row);
  RecountSoldShares();
}

void MultiBuyController::RecountSoldShares() {
  controls_.soldShares->setText(Q(qv::RecountSoldShares(Purchases())));
}

void MultiBuyController::ShowLabels(const MultiBuyLabels& labels) {
  controls_.profit->setText(Q(labels.profit));
  controls_.profitRatio->setText(Q(labels.profitRatio));
  lastMultiProfit_ = labels.lastProfit;
}

void MultiBuyController::RecalculateMultiBuy() {
  if (const std::optional<MultiBuyLabels> labels = qv::RecalculateMultiBuy(ReadFields())) {
    ShowLabels(*labels);
  }
}

void MultiBuyController::FindMultiBreakEven() {
  controls_.breakEven->setText(QStringLiteral("0.00"));
  lastMultiProfit_ = 0;
  // Up to 100,000 steps: on a worker while the window answers, with the
  // button disabled.
  std::optional<ButtonBusy> busy(std::in_place, controls_.findBreakEven,
                                 controls_.findBreakEven->window());
  const MultiBreakEven r = AwaitOnWorker<MultiBreakEven>(
      [fields = ReadFields()] { return qv::FindMultiBreakEven(fields); });
  busy.reset();
  if (r.status == BreakEvenStatus::NoSharesToSell) {
    ctx_.dialogs.Message(Q(kNoSoldSharesMessage), Q(kNoSoldSharesTitle));
    return;
  }
  // The write recomputes when the text changes; the results of the search
  // count either way.
  controls_.sellPrice->setText(Q(r.sellPrice));
  if (r.labels) ShowLabels(*r.labels);
  lastMultiProfit_ = r.lastProfit;
  if (r.status == BreakEvenStatus::Found) {
    controls_.breakEven->setText(Q(r.breakEven));
    return;
  }
  ctx_.dialogs.Message(Q(kBreakEvenNotFoundMessage), Q(kBreakEvenNotFoundTitle));
}

}  // namespace qv
