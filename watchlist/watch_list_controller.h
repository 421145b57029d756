#pragma once
// The handlers of the watch list on the tab "我的自选股": loading the list,
// the grid, the live refresh with its timer "时钟_实时行情", the manual
// profit calculation and the stop on close.
#include <QObject>
#include <functional>
#include <memory>

#include "watchlist/watch_state.h"
#include "watchlist/watch_tab.h"

namespace qv {

struct AppContext;
class MainWindow;
class ProfitCalculator;
class WindowTimer;

class WatchListController : public QObject {
  Q_OBJECT
 public:
  WatchListController(AppContext& context, MainWindow& window,
                      std::shared_ptr<WatchListState> state);
  ~WatchListController() override;

  WatchListState& State() { return *state_; }
  WatchList& List() { return state_->list; }
  const WatchTabControls& Controls() const { return controls_; }
  WatchGrid& Grid() { return *controls_.grid; }

  // Startup steps.
  void LoadWatchList();
  void SetUpGrid();
  void FillGrid();

  // The grid after a change of the list, a refresh pass or a profit
  // calculation.
  void HighlightSelectedRow();
  void ColourGridRows();
  void ChangeGridFontSize(int delta);

  // Saves the list; false when the file could not be written.
  bool SaveWatchList();
  // Runs `edit` on the entries as one change of the list: a running pass
  // ends after its current stock first (events are handled meanwhile);
  // then the list is saved and RefreshAbortFlag cleared. Returns what the
  // save returned.
  bool ChangeList(const std::function<void(std::vector<WatchEntry>&)>& edit);

  // Live refresh.
  void StartLiveRefresh();
  void StopLiveRefresh();
  void OnRefreshTimerTick();
  void CalculateProfits();
  void OnMainWindowClose();

  // The calculator the profit calculation writes into, set at startup to the
  // fee calculator's controls; without one, the fee engine with the stored
  // rates.
  void SetProfitCalculator(std::function<std::unique_ptr<ProfitCalculator>()> make) {
    makeCalculator_ = std::move(make);
  }

 private:
  void Connect();
  void LaunchRefreshPass();
  void ShowPassResult();
  std::unique_ptr<ProfitCalculator> MakeProfitCalculator();

  AppContext& ctx_;
  MainWindow& window_;
  std::shared_ptr<WatchListState> state_;
  WatchTabControls controls_;
  WindowTimer* timer_ = nullptr;
  std::function<std::unique_ptr<ProfitCalculator>()> makeCalculator_;
};

}  // namespace qv
