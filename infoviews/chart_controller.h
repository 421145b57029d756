#pragma once
// The handlers of the chart window: the check box "选择框_分时K线" (and the
// menu item "显示k线和分时", which ticks it), the watch tick "时钟1", the
// reload tick "时钟2", "手工刷新" and FetchCharts on a worker holding
// ChartLock. The worker decodes both pictures and hands them to the window
// thread, which shows them together, and only while the window is open and
// their stock still the selected one.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "ui/chart_window.h"

class QCheckBox;

namespace qv {

struct AppContext;
struct InfoViewsState;
struct WatchListState;
class SelectedCodeHolder;

class ChartController : public QObject {
  Q_OBJECT
 public:
  ChartController(AppContext& context, QWidget* owner, QCheckBox* box,
                  std::shared_ptr<InfoViewsState> state, std::shared_ptr<WatchListState> watch,
                  std::shared_ptr<SelectedCodeHolder> selectedCode);
  ~ChartController() override;

  ChartWindow* Window() const { return window_; }

  void OnCheckBoxClicked();
  // The menu item "显示k线和分时": ticks the box and handles it as a click.
  void ShowFromMenu();
  void OnWatchTick();
  void OnReloadTick();
  // Starts FetchCharts unless one runs.
  void FetchCharts();
  void ShowCharts(const std::string& code, const QImage& intraday, const QImage& daily);

 private:
  void OpenWindow();
  void OnWindowClosing();

  AppContext& ctx_;
  QWidget* owner_;
  QCheckBox* box_;
  std::shared_ptr<InfoViewsState> state_;
  std::shared_ptr<WatchListState> watch_;
  std::shared_ptr<SelectedCodeHolder> selectedCode_;
  QPointer<ChartWindow> window_;
};

}  // namespace qv
