#include "infoviews/chart_controller.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <mutex>

#include "common/settings.h"
#include "infoviews/chart_images.h"
#include "infoviews/infoviews_state.h"
#include "platform/app_context.h"
#include "platform/dialogs.h"
#include "platform/http_client.h"
#include "platform/ui_dispatch.h"
#include "platform/window_timer.h"
#include "platform/worker.h"
#include "ui/picture_view.h"
#include "watchlist/watch_selection.h"
#include "watchlist/watch_state.h"

namespace qv {

ChartController::ChartController(AppContext& context, QWidget* owner, QCheckBox* box,
                                 std::shared_ptr<InfoViewsState> state,
                                 std::shared_ptr<WatchListState> watch,
                                 std::shared_ptr<SelectedCodeHolder> selectedCode)
    : ctx_(context),
      owner_(owner),
      box_(box),
      state_(std::move(state)),
      watch_(std::move(watch)),
      selectedCode_(std::move(selectedCode)) {
  connect(box_, &QCheckBox::clicked, this, [this] { OnCheckBoxClicked(); });
}

ChartController::~ChartController() {
  if (window_) delete window_.data();
}

void ChartController::OnCheckBoxClicked() {
  if (watch_->SelectedRow <= 0) {
    ctx_.dialogs.Message(QString::fromUtf8(kNoStockSelected), QStringLiteral("提示"));
    box_->setChecked(false);
    return;
  }
  if (box_->isChecked()) {
    OpenWindow();
  } else if (window_) {
    window_->close();
  }
}

void ChartController::ShowFromMenu() {
  box_->setChecked(true);
  OnCheckBoxClicked();
}

void ChartController::OpenWindow() {
  if (window_) {
    window_->raise();
    window_->activateWindow();
    return;
  }
  window_ = new ChartWindow(owner_);
  // Window created: a lock of its own; a fetch of an earlier window keeps
  // the lock it took.
  state_->chart.ChartLock = std::make_shared<std::mutex>();
  state_->chart.ChartBusy = false;
  ChartWindow* w = window_;
  connect(w, &ChartWindow::closing, this, [this] { OnWindowClosing(); });
  connect(w->RefreshButton(), &QPushButton::clicked, this, [this] {
    if (!state_->chart.ChartBusy) FetchCharts();
  });
  w->WatchTimer()->SetHandler([this] { OnWatchTick(); });
  w->ReloadTimer()->SetHandler([this] { OnReloadTick(); });
  w->show();
}

void ChartController::OnWindowClosing() {
  // The window deletes itself later; from now on it is no longer the open
  // one, so ticking the box again opens a new window instead of raising
  // this one.
  window_ = nullptr;
  box_->setChecked(false);
  state_->chart.LastChartCode.clear();
  // A running fetch holds its own reference: the lock lives until it ends.
  state_->chart.ChartLock.reset();
}

void ChartController::OnWatchTick() {
  if (!window_) return;
  WindowTimer* timer = window_->WatchTimer();
  timer->SetPeriod(0);
  const std::string selected = selectedCode_->Get();
  if (!state_->chart.ChartBusy && state_->chart.LastChartCode != selected) {
    state_->chart.LastChartCode = selected;
    FetchCharts();
  }
  timer->SetPeriod(100);
}

void ChartController::OnReloadTick() {
  if (!window_) return;
  WindowTimer* timer = window_->ReloadTimer();
  timer->SetPeriod(0);
  if (!state_->chart.ChartBusy) FetchCharts();
  timer->SetPeriod(10000);
}

void ChartController::FetchCharts() {
  if (!window_ || !state_->chart.ChartLock) return;
  // Claimed here, so two starts in a row cannot both pass the test.
  bool idle = false;
  if (!state_->chart.ChartBusy.compare_exchange_strong(idle, true)) return;

  HttpClient* http = &ctx_.http;
  const std::string host = ctx_.settings.Host(kHostChart);
  const QSize intradayBox = window_->IntradayBox()->size();
  const QSize dailyBox = window_->DailyBox()->size();
  std::shared_ptr<std::mutex> lock = state_->chart.ChartLock;
  std::shared_ptr<InfoViewsState> state = state_;
  std::shared_ptr<SelectedCodeHolder> selected = selectedCode_;
  QPointer<ChartController> self(this);
  QPointer<ChartWindow> window(window_);
  StartWorker([http, host, intradayBox, dailyBox, lock, state, selected, self, window] {
    std::lock_guard hold(*lock);
    struct Release {
      InfoViewsState& state;
      ~Release() { state.chart.ChartBusy = false; }
    } release{*state};
    // The code at this moment, prefix included.
    const std::string code = selected->Get();
    const ChartImages images = FetchChartImages(*http, host, code);
    const QImage intraday = DecodePicture(images.intraday, intradayBox);
    const QImage daily = DecodePicture(images.daily, dailyBox);
    PostToUi(window, [self, window, code, intraday, daily] {
      if (self && window && self->window_ == window) self->ShowCharts(code, intraday, daily);
    });
  });
}

void ChartController::ShowCharts(const std::string& code, const QImage& intraday,
                                 const QImage& daily) {
  // Pictures of a stock no longer selected are dropped; the watch tick
  // fetches the selected one.
  if (!window_ || code != selectedCode_->Get()) return;
  ShowPicture(window_->IntradayBox(), intraday);
  ShowPicture(window_->DailyBox(), daily);
}

}  // namespace qv
