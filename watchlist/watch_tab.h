#pragma once
// The watch-list controls of the tab "我的自选股": the refresh row on top,
// the list editor below it, then the grid. The grid takes all of the page
// but the strip above it, so the rows there are compact.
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

// Positions on the tab page. The move labels stand at the left of the
// strip above the grid; the refresh row and the editor with its hints fill
// the rest of the strip, up to the grid's right edge at the design window
// size (842 wide, grid W - 34) plus a margin.
inline constexpr int kWatchTabMargin = 6;          // left edge of the move labels and the grid
inline constexpr int kWatchTabTop = 2;
inline constexpr int kWatchControlHeight = 22;     // buttons and edit boxes of the tab
inline constexpr int kWatchRowGap = 2;
inline constexpr int kWatchMoveLabelWidth = 18;
inline constexpr int kWatchMoveLabelGap = 2;
inline constexpr int kWatchRowsLeft =
    kWatchTabMargin + 2 * kWatchMoveLabelWidth + kWatchMoveLabelGap + 6;
inline constexpr int kWatchRowsRight = kWatchTabMargin + (842 - 34) + 4;
inline constexpr int kWatchEditorTop = kWatchTabTop + kWatchControlHeight + kWatchRowGap;
// Two rows of controls inside a one-pixel border and a one-pixel padding.
inline constexpr int kWatchEditorHeight = 2 * kWatchControlHeight + kWatchRowGap + 4;
inline constexpr int kWatchGridTop = kWatchEditorTop + kWatchEditorHeight + kWatchRowGap;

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

// A push button of the tab: as wide as its text needs and as high as the
// tab's edit boxes.
QPushButton* MakeWatchTabButton(QWidget* parent, const QString& name, const QString& text);

}  // namespace qv
