#include "watchlist/watch_list_controller.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "platform/app_context.h"
#include "market/quote.h"
#include "platform/http_client.h"
#include "platform/ui_dispatch.h"
#include "platform/window_timer.h"
#include "platform/worker.h"
#include "ui/main_window.h"
#include "watchlist/fee_profit_calculator.h"
#include "watchlist/profit_totals.h"
#include "watchlist/watch_grid.h"
#include "watchlist/watch_grid_ops.h"
#include "watchlist/watch_list_file.h"

namespace qv {
namespace {

constexpr int kRefreshPeriodMs = 10000;
constexpr int kCloseWaitMs = 1000;
constexpr int kGridWidthFromWindow = -34;
constexpr int kGridHeightFromWindow = -198;

}  // namespace

WatchListController::WatchListController(AppContext& context, MainWindow& window,
                                         std::shared_ptr<WatchListState> state)
    : ctx_(context), window_(window), state_(std::move(state)) {
  QWidget* page = window_.PageByName(QString::fromUtf8(kWatchTabName));
  controls_ = BuildWatchTab(page);
  window_.RegisterLayout(controls_.grid, kGridWidthFromWindow, kGridHeightFromWindow);
  timer_ = window_.Timer(QStringLiteral("时钟_实时行情"));
  Connect();
}

WatchListController::~WatchListController() {
  // A pass still running must not start another one, nor wait for a grid
  // that is going.
  if (timer_) timer_->SetHandler({});
  state_->list.RefreshAbortFlag = 1;
}

void WatchListController::Connect() {
  connect(controls_.start, &QPushButton::clicked, this, &WatchListController::StartLiveRefresh);
  connect(controls_.stop, &QPushButton::clicked, this, &WatchListController::StopLiveRefresh);
  connect(controls_.calculate, &QPushButton::clicked, this, &WatchListController::CalculateProfits);
  connect(controls_.shrinkFont, &QPushButton::clicked, this, [this] { ChangeGridFontSize(-3); });
  connect(controls_.growFont, &QPushButton::clicked, this, [this] { ChangeGridFontSize(+3); });
  if (timer_) timer_->SetHandler([this] { OnRefreshTimerTick(); });
  connect(&window_, &MainWindow::closing, this, &WatchListController::OnMainWindowClose);
}

// ---- list and grid ----

void WatchListController::LoadWatchList() { qv::LoadWatchList(ctx_.paths.watchListFile, List()); }

bool WatchListController::SaveWatchList() {
  return qv::SaveWatchList(ctx_.paths.watchListFile, List());
}

bool WatchListController::ChangeList(const std::function<void(std::vector<WatchEntry>&)>& edit) {
  WatchListChange change(List(), [] { ProcessPendingEvents(); });
  if (edit) edit(change.Entries());
  return SaveWatchList();
}

void WatchListController::SetUpGrid() { qv::SetUpGrid(Grid(), List(), state_->SelectedRow); }
void WatchListController::FillGrid() { qv::FillGrid(Grid(), List()); }
void WatchListController::HighlightSelectedRow() {
  qv::HighlightSelectedRow(Grid(), state_->SelectedRow);
}
void WatchListController::ColourGridRows() { qv::ColourGridRows(Grid()); }
void WatchListController::ChangeGridFontSize(int delta) { qv::ChangeGridFontSize(Grid(), delta); }

// ---- live refresh ----

void WatchListController::StartLiveRefresh() {
  List().RefreshAbortFlag = 0;
  if (List().RefreshBusyFlag != 1) LaunchRefreshPass();
  controls_.start->setEnabled(false);
  controls_.stop->setEnabled(true);
  if (timer_) timer_->SetPeriod(kRefreshPeriodMs);
  controls_.status->setText(QString::fromUtf8(kStatusRunning));
}

void WatchListController::StopLiveRefresh() {
  controls_.start->setEnabled(true);
  controls_.stop->setEnabled(false);
  List().RefreshAbortFlag = 1;
  if (timer_) timer_->SetPeriod(0);
  controls_.status->setText(QString::fromUtf8(kStatusStopped));
}

void WatchListController::OnRefreshTimerTick() {
  if (timer_) timer_->SetPeriod(0);
  if (List().RefreshBusyFlag != 1) LaunchRefreshPass();
  if (timer_) timer_->SetPeriod(kRefreshPeriodMs);
}

void WatchListController::LaunchRefreshPass() {
  // Claimed here, on the window thread, so that two passes never overlap.
  if (!List().ClaimPass()) return;
  std::shared_ptr<WatchListState> state = state_;
  HttpClient* http = &ctx_.http;
  const std::string host = ctx_.settings.Host(kHostQuote);
  QPointer<WatchListController> self(this);
  StartWorker([state, http, host, self] {
    state->list.RunRefreshPass(
        [http, &host](const std::string& code, QuoteRecord& quote) {
          return FetchQuote(*http, host, code, quote);
        },
        [&self] {
          // The grid is rewritten on the window thread, before the pass
          // counts as ended.
          RunOnUiAndWait(self, [&self] { self->ShowPassResult(); });
        });
  });
}

void WatchListController::ShowPassResult() {
  FillGrid();
  HighlightSelectedRow();
  ColourGridRows();
}

std::unique_ptr<ProfitCalculator> WatchListController::MakeProfitCalculator() {
  if (makeCalculator_) return makeCalculator_();
  return std::make_unique<FeeProfitCalculator>(FeeFieldsFromSettings(ctx_.settings));
}

void WatchListController::CalculateProfits() {
  std::unique_ptr<ProfitCalculator> calculator = MakeProfitCalculator();
  qv::CalculateProfits(List(), *calculator, [this](long long total) {
    controls_.total->setText(QString::fromUtf8(kTotalCaption) + QString::number(total));
    FillGrid();
    HighlightSelectedRow();
    ColourGridRows();
  });
}

void WatchListController::OnMainWindowClose() {
  if (List().RefreshBusyFlag != 1) return;
  StopLiveRefresh();
  WaitWithEvents(kCloseWaitMs);
}

}  // namespace qv
