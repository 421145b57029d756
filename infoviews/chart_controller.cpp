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
    : StockWindowController(context, owner, box, std::move(watch), std::move(selectedCode)),
      state_(std::move(state)) {}

void ChartController::ShowFromMenu() {
  box_->setChecked(true);
  OnCheckBoxClicked();
}

QWidget* ChartController::CreateWindow(QWidget* owner) {
  auto* w = new ChartWindow(owner);
  // Window created: a lock of its own; a fetch of an earlier window keeps
  // the lock it took.
  state_->chart.ChartLock = std::make_shared<std::mutex>();
  state_->chart.ChartBusy = false;
  connect(w, &ChartWindow::closing, this, [this] { OnWindowClosing(); });
  connect(w->RefreshButton(), &QPushButton::clicked, this, [this] {
    if (!state_->chart.ChartBusy) FetchCharts();
  });
  w->WatchTimer()->SetHandler([this] { OnWatchTick(); });
  w->ReloadTimer()->SetHandler([this] { OnReloadTick(); });
  return w;
}

void ChartController::OnWindowClosing() {
  ForgetWindow();
  state_->chart.LastChartCode.clear();
  // A running fetch holds its own reference: the lock lives until it ends.
  state_->chart.ChartLock.reset();
}

void ChartController::OnWatchTick() {
  if (!Window()) return;
  WatchTick(Window()->WatchTimer(), state_->chart.ChartBusy, state_->chart.LastChartCode,
            [this] { FetchCharts(); });
}

void ChartController::OnReloadTick() {
  if (!Window()) return;
  WindowTimer* timer = Window()->ReloadTimer();
  timer->SetPeriod(0);
  if (!state_->chart.ChartBusy) FetchCharts();
  timer->SetPeriod(10000);
}

void ChartController::FetchCharts() {
  ChartWindow* shown = Window();
  if (!shown || !state_->chart.ChartLock) return;
  // Claimed here, so two starts in a row cannot both pass the test.
  bool idle = false;
  if (!state_->chart.ChartBusy.compare_exchange_strong(idle, true)) return;

  HttpClient* http = &ctx_.http;
  const std::string host = ctx_.settings.Host(kHostChart);
  const QSize intradayBox = shown->IntradayBox()->size();
  const QSize dailyBox = shown->DailyBox()->size();
  std::shared_ptr<std::mutex> lock = state_->chart.ChartLock;
  std::shared_ptr<InfoViewsState> state = state_;
  std::shared_ptr<SelectedCodeHolder> selected = selectedCode_;
  QPointer<ChartController> self(this);
  QPointer<ChartWindow> window(shown);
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
      if (self && window && self->Window() == window) self->ShowCharts(code, intraday, daily);
    });
  });
}

void ChartController::ShowCharts(const std::string& code, const QImage& intraday,
                                 const QImage& daily) {
  // Pictures of a stock no longer selected are dropped; the watch tick
  // fetches the selected one.
  if (!Window() || code != selectedCode_->Get()) return;
  ShowPicture(Window()->IntradayBox(), intraday);
  ShowPicture(Window()->DailyBox(), daily);
}

}  // namespace qv
