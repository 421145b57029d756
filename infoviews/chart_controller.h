#pragma once
// The handlers of the chart window: the check box "选择框_分时K线" (and the
// menu item "显示k线和分时", which ticks it), the watch tick "时钟1", the
// reload tick "时钟2", "手工刷新" and FetchCharts on a worker holding
// ChartLock. The worker decodes both pictures and hands them to the window
// thread, which shows them together, and only while the window is open and
// their stock still the selected one.
#include <QImage>
#include <memory>
#include <string>

#include "infoviews/stock_window_controller.h"
#include "ui/chart_window.h"

class QCheckBox;

namespace qv {

struct InfoViewsState;

class ChartController : public StockWindowController {
  Q_OBJECT
 public:
  ChartController(AppContext& context, QWidget* owner, QCheckBox* box,
                  std::shared_ptr<InfoViewsState> state, std::shared_ptr<WatchListState> watch,
                  std::shared_ptr<SelectedCodeHolder> selectedCode);

  // The open window, or null.
  ChartWindow* Window() const { return static_cast<ChartWindow*>(ShownWindow()); }

  // The menu item "显示k线和分时": ticks the box and handles it as a click.
  void ShowFromMenu();
  void OnWatchTick();
  void OnReloadTick();
  // Starts FetchCharts unless one runs.
  void FetchCharts();
  void ShowCharts(const std::string& code, const QImage& intraday, const QImage& daily);

 private:
  QWidget* CreateWindow(QWidget* owner) override;
  void OnWindowClosing();

  std::shared_ptr<InfoViewsState> state_;
};

}  // namespace qv
