#pragma once
// The list editor of the tab "我的自选股": the group box "分组框_自选股" with
// the code and abbreviation boxes, the index button and the buy-data boxes,
// the two pick lists that drop down below them, the fixed hints, and the two
// move labels above the grid.
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace qv {

class ClickableLabel;

inline constexpr const char* kEditorAddTitle = "添加自选股";
inline constexpr const char* kEditorModifyTitle = "修改自选股";
inline constexpr const char* kEditorAddCaption = "添加";
inline constexpr const char* kEditorModifyCaption = "修改";
inline constexpr int kReasonMaxLength = 60;

struct WatchEditorControls {
  QGroupBox* group = nullptr;          // 分组框_自选股
  QLineEdit* code = nullptr;           // 编辑框_自选股gpdm
  QLineEdit* abbreviation = nullptr;   // 编辑框_自选股pysx
  QPushButton* indexButton = nullptr;  // 按钮_分类指数
  QListView* stockList = nullptr;      // 列表框_股票代码 (its model is the directory's)
  QListWidget* indexList = nullptr;    // 列表框_分类指数
  QLineEdit* price = nullptr;          // 编辑框_自选股mrjg
  QLineEdit* shares = nullptr;         // 编辑框_自选股mrgs
  QLineEdit* reason = nullptr;         // 编辑框_自选股mrly
  QPushButton* add = nullptr;          // 按钮_添加自选股
  QPlainTextEdit* codeHint = nullptr;  // 编辑框6
  QLabel* menuHint = nullptr;          // 标签_自选股提示
  ClickableLabel* moveUp = nullptr;    // 标签_自选股上移
  ClickableLabel* moveDown = nullptr;  // 标签_自选股下移
};

// Creates the editor on `page` in its design state, in the strip between
// the refresh row and the grid: the move labels at the left, the group box
// with its two rows of controls below the refresh row, the hints at its
// right. The grid keeps its place and size. The pick lists start hidden and
// drop down over the grid when shown.
WatchEditorControls BuildWatchEditor(QWidget* page);

// Background of the code box (0x00BBGGRR), in every state of the box.
void SetCodeBoxBackground(QLineEdit* box, unsigned bgr);
unsigned CodeBoxBackground(const QLineEdit* box);

}  // namespace qv
