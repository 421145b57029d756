#pragma once
// The chart window "分时k线" (389 x 537): the intraday chart in "分组框1",
// the daily K-line chart in "分组框2", "手工刷新", the hint and the timers
// "时钟1" (watch, 100 ms) and "时钟2" (reload, 10 s). Non-modal, owned by
// the main window, deleted when closed.
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace qv {

class WindowTimer;

inline constexpr const char* kChartWindowTitle = "分时k线";

class ChartWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ChartWindow(QWidget* owner);
  ~ChartWindow() override;

  QLabel* IntradayBox() const { return intraday_; }    // 图片框_分时
  QLabel* DailyBox() const { return daily_; }          // 图片框_k线
  QPushButton* RefreshButton() const { return refresh_; }  // 按钮1
  WindowTimer* WatchTimer() const { return watch_; }    // 时钟1
  WindowTimer* ReloadTimer() const { return reload_; }  // 时钟2

 signals:
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* intraday_ = nullptr;
  QLabel* daily_ = nullptr;
  QPushButton* refresh_ = nullptr;
  WindowTimer* watch_ = nullptr;
  WindowTimer* reload_ = nullptr;
};

}  // namespace qv
