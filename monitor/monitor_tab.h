#pragma once
// The controls of the tab "多股监盘": four slot panels side by side (the
// quote, the five-level order book, the code edit, the read button, the
// enable box and the slot's price-alert rule), then the help text, the
// alert record, the notification switches, the save button and the note
// box. Every control bears its design name.
#include <QString>
#include <array>

#include "monitor/monitor_rules.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace qv {

inline constexpr const char* kMonitorTabName = "多股监盘";
inline constexpr const char* kAlertStopped = "状态:已停止";
inline constexpr const char* kAlertStarted = "状态:已启动";

struct MonitorSlotControls {
  QCheckBox* enable = nullptr;     // 选择框n "启用该监控模块"
  QLineEdit* code = nullptr;       // 编辑框_gpdmn
  QPushButton* read = nullptr;     // 按钮_行情n "读取"

  QLabel* name = nullptr;
  QLabel* last = nullptr;
  QLabel* open = nullptr;
  QLabel* high = nullptr;
  QLabel* low = nullptr;
  QLabel* prevClose = nullptr;
  QLabel* change = nullptr;
  QLabel* highChange = nullptr;
  QLabel* lowChange = nullptr;
  QLabel* turnover = nullptr;
  QLabel* volume = nullptr;
  QLabel* time = nullptr;
  // By level - 1.
  std::array<QLabel*, kBookLevels> sellPrice{}, sellVolume{}, buyPrice{}, buyVolume{};

  QCheckBox* alert = nullptr;       // 选择框_价格预警n "价格预警"
  QComboBox* comparator = nullptr;  // 组合框_比较符n: "≥", "≤"
  QLineEdit* threshold = nullptr;   // 编辑框_比较价格n
  QPushButton* start = nullptr;     // 按钮_启动n "启动"
  QLabel* status = nullptr;         // 标签_预警状态n
};

struct MonitorTabControls {
  // Slot n at index n - 1.
  std::array<MonitorSlotControls, kMonitorSlotCount> slot;
  QPlainTextEdit* record = nullptr;  // 编辑框_预警记录
  QPushButton* save = nullptr;       // 按钮_保存配置
  QCheckBox* popup = nullptr;        // 选择框_提示框 "弹出提示框"
  QCheckBox* sound = nullptr;        // 选择框_播放提示音 "播放声音"
  QCheckBox* sms = nullptr;          // 选择框_短信 "短信通知"
  QPlainTextEdit* note = nullptr;    // 编辑框1
};

// Creates the controls on `page` in their design state and places them.
MonitorTabControls BuildMonitorTab(QWidget* page);

// The grey of a disabled edit box and the white of an enabled one.
void SetEditBackground(QLineEdit* box, unsigned bgr);
unsigned EditBackground(const QLineEdit* box);
// Text colour of a value label.
void SetLabelColour(QLabel* label, unsigned bgr);
unsigned LabelColour(const QLabel* label);

}  // namespace qv
