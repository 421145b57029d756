#include "infoviews/stock_window_controller.h"

#include <QCheckBox>
#include <QWidget>

#include "infoviews/infoviews_state.h"
#include "platform/app_context.h"
#include "platform/dialogs.h"
#include "platform/window_timer.h"
#include "watchlist/watch_selection.h"
#include "watchlist/watch_state.h"

namespace qv {

StockWindowController::StockWindowController(AppContext& context, QWidget* owner, QCheckBox* box,
                                             std::shared_ptr<WatchListState> watch,
                                             std::shared_ptr<SelectedCodeHolder> selectedCode)
    : ctx_(context),
      box_(box),
      watch_(std::move(watch)),
      selectedCode_(std::move(selectedCode)),
      owner_(owner) {
  connect(box_, &QCheckBox::clicked, this, [this] { OnCheckBoxClicked(); });
}

StockWindowController::~StockWindowController() {
  if (window_) delete window_.data();
}

void StockWindowController::OnCheckBoxClicked() {
  if (watch_->SelectedRow <= 0) {
    ctx_.dialogs.Message(QString::fromUtf8(kNoStockSelected), QStringLiteral("提示"));
    box_->setChecked(false);
    return;
  }
  if (!box_->isChecked()) {
    if (window_) window_->close();
  } else if (window_) {
    window_->raise();
    window_->activateWindow();
  } else {
    window_ = CreateWindow(owner_);
    window_->show();
  }
}

void StockWindowController::ForgetWindow() {
  window_ = nullptr;
  box_->setChecked(false);
}

void StockWindowController::WatchTick(WindowTimer* timer, bool busy, std::string& lastCode,
                                      const std::function<void()>& fetch) {
  timer->SetPeriod(0);
  const std::string selected = selectedCode_->Get();
  if (!busy && lastCode != selected) {
    lastCode = selected;
    fetch();
  }
  timer->SetPeriod(100);
}

}  // namespace qv
