#pragma once
// The controls of the tab "股票计算器+校时": the fee rates and the
// single-trade calculator on the left, the multi-buy calculator on the
// right, the help text below the left column and, below the multi-buy
// calculator, room for the time correction.
#include <QRect>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace qv {

inline constexpr const char* kCalculatorTabName = "股票计算器+校时";

struct SingleTradeControls {
  QGroupBox* rateGroup = nullptr;         // 分组框_税率
  QLineEdit* commissionRate = nullptr;    // 编辑框佣金
  QLineEdit* stampRate = nullptr;         // 编辑框印花税
  QPushButton* save = nullptr;            // 按钮save
  QComboBox* stampMode = nullptr;         // 组合框_印花税

  QGroupBox* tradeGroup = nullptr;        // 分组框1
  QLineEdit* buyPrice = nullptr;          // 编辑框单价
  QLineEdit* buyShares = nullptr;         // 编辑框股数
  QLineEdit* sellPrice = nullptr;         // 编辑框mcdj
  QLineEdit* sellShares = nullptr;        // 编辑框mcgs
  QCheckBox* stampDuty = nullptr;         // 选择框yhs
  QCheckBox* transferFee = nullptr;       // 选择框ghf
  QCheckBox* otherFeeCharged = nullptr;   // 选择框qt
  QLineEdit* otherFee = nullptr;          // 编辑框qt
  QLabel* stampDutyShown = nullptr;       // 标签yhs
  QLabel* transferFeeShown = nullptr;     // 标签ghf
  QLabel* commission = nullptr;           // 标签yj
  QLabel* purchaseTotal = nullptr;        // 标签hj
  QLabel* costPrice = nullptr;            // 标签cb
  QLabel* saleTotal = nullptr;            // 标签mchj
  QLabel* profit = nullptr;               // 标签yl
  QLabel* profitRatio = nullptr;          // 标签bl
  QPushButton* findBreakEven = nullptr;   // 按钮1
  QLabel* breakEven = nullptr;            // 标签bbj
};

struct MultiBuyControls {
  QGroupBox* group = nullptr;             // 分组框7
  QLineEdit* buyPrice = nullptr;          // 编辑框多买价
  QLineEdit* buyCount = nullptr;          // 编辑框多买数
  QPushButton* add = nullptr;             // 按钮_add
  QPushButton* remove = nullptr;          // 按钮_del
  QListWidget* purchases = nullptr;       // 列表框股票
  QLineEdit* soldShares = nullptr;        // 编辑框多卖数
  QLineEdit* sellPrice = nullptr;         // 编辑框多卖价
  QPushButton* calculate = nullptr;       // 按钮3
  QPushButton* findBreakEven = nullptr;   // 按钮_多保本
  QLabel* breakEven = nullptr;            // 标签多保本
  QLabel* profit = nullptr;               // 标签多赢利
  QLabel* profitRatio = nullptr;          // 标签多赢利比例
};

struct CalculatorTabControls {
  SingleTradeControls single;
  MultiBuyControls multi;
  QLabel* help = nullptr;                 // 标签_计算器说明
};

// Creates the controls on `page` in their design state; they are measured
// and placed when the page is first shown.
CalculatorTabControls BuildCalculatorTab(QWidget* page);

// The part of the calculator page left free for the time correction: below
// the multi-buy calculator, as wide as it, down to `pageHeight`.
QRect TimeCorrectionArea(QWidget* page, int pageHeight);

}  // namespace qv
