#pragma once
// The alert pop-up "AlertPopup": a small window without a title that rises
// from below the bottom-right corner of the screen and shows the newest
// alert (name, price, the quote's date and time) until "关闭提示信息" is
// clicked. Its timer "时钟1" moves it up, "时钟2" refreshes the texts.
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

namespace qv {

class ClickableLabel;
class WindowTimer;

struct AlertPopupTexts {
  QString name;   // 透明标签tel
  QString price;  // 透明标签name
  QString time;   // 透明标签date
};

inline constexpr QSize kAlertPopupSize{235, 143};
inline constexpr int kAlertPopupRiseMs = 50;
inline constexpr int kAlertPopupRefreshMs = 100;
inline constexpr int kAlertPopupRiseStep = 10;

class AlertPopupWindow : public QWidget {
  Q_OBJECT
 public:
  // `texts` gives the newest alert at every refresh; `screen` is the full
  // screen's size, below whose bottom edge the window starts.
  AlertPopupWindow(std::function<AlertPopupTexts()> texts, QSize screen);
  ~AlertPopupWindow() override;

  // Tick of "时钟1": up by 10 pixels while the top edge is at or below
  // H - h - 30.
  void RisePopup();
  // Tick of "时钟2": the three value labels from the newest alert.
  void RefreshPopup();
  ClickableLabel* CloseLabel() const { return close_; }

 signals:
  // "关闭提示信息" was clicked; the owner destroys the window.
  void closeClicked();

 private:
  std::function<AlertPopupTexts()> texts_;
  QSize screen_;
  QLabel* name_ = nullptr;
  QLabel* price_ = nullptr;
  QLabel* time_ = nullptr;
  ClickableLabel* close_ = nullptr;
  WindowTimer* rise_ = nullptr;
  WindowTimer* refresh_ = nullptr;
};

}  // namespace qv
