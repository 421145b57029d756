#pragma once
// The controls of the tab "加密记事本": heading, password and the two
// buttons in one row, the help text below, then the note filling the rest.
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace qv {

inline constexpr const char* kNotepadTabName = "加密记事本";

struct NotepadTabControls {
  QLabel* heading = nullptr;          // "【加密记事本】"
  QLabel* passwordCaption = nullptr;  // "请输入加密或者解密的密码："
  QLineEdit* password = nullptr;      // 编辑框_pass
  QPushButton* read = nullptr;        // 按钮_读取加密内容
  QPushButton* save = nullptr;        // 按钮_保存加密内容
  QLabel* help = nullptr;             // 标签_记事本说明
  QPlainTextEdit* note = nullptr;     // 编辑框_jsb
};

// Creates the controls on `page` in their design state. The note's size is
// set by the window's size rule.
NotepadTabControls BuildNotepadTab(QWidget* page);

}  // namespace qv
