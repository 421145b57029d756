#pragma once
// The controls of the tab "我的软件": the row of the add button and the two
// move labels, the help text below, then the icon view filling the rest;
// and the pop-up menu "我的桌面" of the icon view.
#include <QIcon>
#include <QStyledItemDelegate>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QWidget;

namespace qv {

class ClickableLabel;

inline constexpr const char* kLauncherTabName = "我的软件";

// The icon view's caption editor, reporting when an edit begins and ends.
class CaptionDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;

 signals:
  void editBegun(int row) const;
};

struct LauncherTabControls {
  QPushButton* browse = nullptr;    // 按钮_浏览文件 "添加应用程序"
  ClickableLabel* forward = nullptr;  // 标签_前移 "<-程序前移"
  ClickableLabel* back = nullptr;     // 标签_后移 "程序后移->"
  QLabel* help = nullptr;           // 标签_我的软件说明
  QListWidget* list = nullptr;      // 超级列表框_桌面
  CaptionDelegate* captions = nullptr;
  // The menu "我的桌面" and its entries in their order.
  QMenu* menu = nullptr;
  QAction* run = nullptr;         // "运行"
  QAction* rename = nullptr;      // "重命名"
  QAction* remove = nullptr;      // "删除"
  QAction* openFolder = nullptr;  // "进入目录"
  QAction* moveForward = nullptr; // "前移"
  QAction* moveBack = nullptr;    // "后移"
};

// Creates the controls on `page` in their design state; the menu belongs to
// `window`. The view's size is set by the window's size rule.
LauncherTabControls BuildLauncherTab(QWidget* page, QWidget* window);

// The built-in icon of program files that carry none (32x32 and 16x16).
QIcon DefaultProgramIcon();

}  // namespace qv
