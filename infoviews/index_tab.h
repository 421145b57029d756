#pragma once
// The controls of the tab "相关指数": heading, introduction, the refresh
// button, the indicator list in its group box, the chart and its note.
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace qv {

inline constexpr const char* kIndexTabName = "相关指数";

struct IndexTabControls {
  QLabel* heading = nullptr;     // 标签101
  QLabel* intro = nullptr;       // 标签102
  QPushButton* refresh = nullptr;  // 按钮_刷新列表
  QGroupBox* listFrame = nullptr;  // 分组框34
  QListWidget* list = nullptr;   // 列表框_相关指数
  QLabel* picture = nullptr;     // 图片框_相关指数
  QLabel* noteCaption = nullptr;  // 标签103
  QLabel* note = nullptr;        // 标签_相关指数
};

// Creates the controls on `page` (the tab's page) and places them; they
// follow the page's size from then on.
IndexTabControls BuildIndexTab(QWidget* page);

// Places the controls for a page of `width` x `height`.
void PlaceIndexTab(const IndexTabControls& c, int width, int height);

}  // namespace qv
