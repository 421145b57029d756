#pragma once
// The update window "在线升级…" (255 x 328): the new version's description,
// the mirror list, the status line, the download's progress and speed.
// Controls bear their design names as objectName.
#include <QWidget>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace qv {

class WindowTimer;

inline constexpr int kUpdateWindowWidth = 255;
inline constexpr int kUpdateWindowHeight = 328;

class UpdateWindow : public QWidget {
  Q_OBJECT
 public:
  explicit UpdateWindow(QWidget* parent = nullptr);

  QLabel* Description() const { return description_; }  // 标签1
  QTreeWidget* Mirrors() const { return mirrors_; }      // 超级列表框1
  QLabel* Status() const { return status_; }             // 标签_信息
  QPushButton* StartButton() const { return start_; }    // 超级按钮_接收
  QLabel* Sizes() const { return sizes_; }               // 标签3
  QLabel* Percent() const { return percent_; }           // 标签
  QProgressBar* Progress() const { return progress_; }   // 进度条
  QLabel* Speed() const { return speed_; }               // 标签2
  QPushButton* ExitButton() const { return exit_; }      // 按钮1
  WindowTimer* ProgressTimer() const { return timer_; }  // 时钟

  // While set, closing the window by its title bar is refused as well.
  void SetCloseAllowed(bool allowed) { closeAllowed_ = allowed; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* description_ = nullptr;
  QGroupBox* group_ = nullptr;
  QTreeWidget* mirrors_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* start_ = nullptr;
  QLabel* sizes_ = nullptr;
  QLabel* percent_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* speed_ = nullptr;
  QPushButton* exit_ = nullptr;
  WindowTimer* timer_ = nullptr;
  bool closeAllowed_ = true;
};

}  // namespace qv
