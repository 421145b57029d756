#pragma once
// The controls of the clock correction under "【网络校时】", on the tab
// "股票计算器+校时" in the room the calculators leave below the multi-buy
// calculator.
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace qv {

struct TimeSyncControls {
  QLabel* heading = nullptr;         // 标签_网络校时
  QLabel* serverCaption = nullptr;   // 标签服务器地址
  QComboBox* server = nullptr;       // 组合框1
  QLabel* serverTimeCaption = nullptr;  // cc
  QLabel* serverTime = nullptr;      // 服务器时间
  QLabel* differenceCaption = nullptr;  // cc2
  QLabel* difference = nullptr;      // 时间差
  QLabel* statusCaption = nullptr;   // cc3
  QLabel* status = nullptr;          // 状态
  QLabel* keepConnected = nullptr;   // 标签_保持连接
  QPushButton* connect = nullptr;    // 按钮_连接
  QPushButton* correct = nullptr;    // 按钮_校对
  QLabel* help = nullptr;            // 标签_校时说明
};

// Creates the controls on the calculator's `page` in their design state,
// places them below the multi-buy calculator and shows them. Called when
// the page is first shown, after the calculators are placed.
TimeSyncControls BuildTimeSyncControls(QWidget* page);

}  // namespace qv
