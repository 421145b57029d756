#pragma once
// The news window "个股最新资讯窗口" (468 x 531): the count box, "读取资讯",
// the four-column list of items in its group box, the hints and the watch
// timer "时钟1". Non-modal, owned by the main window, deleted when closed.
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qv {

class ClickableLabel;
class WindowTimer;

inline constexpr const char* kNewsWindowTitle = "个股最新资讯窗口";
// Columns of "超级列表框1".
inline constexpr int kNewsColumnNumber = 0;
inline constexpr int kNewsColumnDate = 1;
inline constexpr int kNewsColumnTitle = 2;
inline constexpr int kNewsColumnUrl = 3;

class NewsWindow : public QWidget {
  Q_OBJECT
 public:
  explicit NewsWindow(QWidget* owner);
  ~NewsWindow() override;

  QLineEdit* CountBox() const { return count_; }      // 编辑框_资讯条数
  QPushButton* ReadButton() const { return read_; }   // 按钮_读取资讯
  QTreeWidget* List() const { return list_; }         // 超级列表框1
  WindowTimer* WatchTimer() const { return timer_; }  // 时钟1

 signals:
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLineEdit* count_ = nullptr;
  QPushButton* read_ = nullptr;
  QGroupBox* frame_ = nullptr;
  QTreeWidget* list_ = nullptr;
  ClickableLabel* link_ = nullptr;
  WindowTimer* timer_ = nullptr;
};

}  // namespace qv
