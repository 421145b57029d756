#pragma once
// The watch-list controls of the tab "我的自选股": the refresh row on top,
// a free row below it for the list editor, then the grid.
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace qv {

class WatchGrid;

inline constexpr const char* kWatchTabName = "我的自选股";
inline constexpr const char* kStatusStopped = "状态：实时接收系统关闭";
inline constexpr const char* kStatusRunning = "状态：实时接收系统已启动(10秒刷新)";
inline constexpr const char* kTotalCaption = "总盈亏:";

// Positions on the tab page.
inline constexpr int kWatchTabMargin = 6;
inline constexpr int kWatchTabRowHeight = 28;
inline constexpr int kWatchTabEditorTop = kWatchTabMargin + kWatchTabRowHeight + 4;  // list editor row
inline constexpr int kWatchGridTop = kWatchTabEditorTop + kWatchTabRowHeight + 4;

struct WatchTabControls {
  WatchGrid* grid = nullptr;             // 高级表格_自选股
  QPushButton* start = nullptr;          // 按钮_启动实时行情
  QPushButton* stop = nullptr;           // 按钮_停止实时行情
  QLabel* status = nullptr;              // 标签_实时状态
  QPushButton* calculate = nullptr;      // 按钮_手工计算盈利
  QLabel* total = nullptr;               // 标签_总盈亏
  QPushButton* shrinkFont = nullptr;     // 按钮_缩小字体
  QPushButton* growFont = nullptr;       // 按钮_增大字体
};

// Creates the controls on `page` in their design state.
WatchTabControls BuildWatchTab(QWidget* page);

}  // namespace qv
