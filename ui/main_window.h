#pragma once
// The main window "窗口": the tab control "选择夹1" with its nine tabs and
// the strip of window-level controls below it. Controls bear their design
// names as objectName; later features place their controls on the tab pages
// (no layout: positions are free) and register their size rules here.
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;

namespace qv {

class BalloonTip;
class ClickableLabel;
class ClickableLineEdit;
class WebPane;
class WindowTimer;

struct MainTab {
  const char* name;      // tab text
  const char* pageName;  // objectName of the tab page
};

// The tabs of "选择夹1", in order. Reach them by name (FindTabByName).
inline constexpr MainTab kMainTabs[] = {
    {"实时ddx", "页面_实时ddx"},
    {"大智慧flash", "页面_大智慧flash"},
    {"我的软件", "页面_我的软件"},
    {"我的自选股", "页面_我的自选股"},
    {"多股监盘", "页面_多股监盘"},
    {"股票计算器+校时", "页面_股票计算器"},
    {"相关指数", "页面_相关指数"},
    {"加密记事本", "页面_加密记事本"},
    {"【短信+邮件】快发", "页面_短信邮件"},
};

// The window's design rectangle (client area).
inline constexpr QRect kMainWindowDesignRect{50, 50, 842, 698};

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  QTabWidget* Tabs() const { return tabs_; }
  QWidget* Page(int index) const;
  // Index of the first tab whose name contains `text`, or -1.
  int FindTabByName(const QString& text) const;
  // The page of that tab, or null.
  QWidget* PageByName(const QString& text) const;

  WebPane* DdxPane() const { return ddxPane_; }
  WebPane* FlashPane() const { return flashPane_; }
  ClickableLabel* UpdateLabel() const { return updateLabel_; }
  BalloonTip* UpdateBalloon() const { return updateBalloon_; }
  ClickableLineEdit* ShareLinkEdit() const { return shareLink_; }
  // A window timer by name ("时钟1" ...), or null.
  WindowTimer* Timer(const QString& name) const;

  // LayOutWindow gives `w` the size (W + dw, H + dh) for a window of W x H.
  // Widgets that are gone by then are skipped.
  void RegisterLayout(QWidget* w, int dw, int dh);
  // Resizes the registered controls for the current window size. Runs on
  // every change of the window size; positions stay as they are, except
  // the window-level strip, which keeps its distance from the bottom edge.
  void LayOutWindow();
  // Makes the web pane of the current tab show itself again.
  void RevealWebPane();
  // Lets the window be dragged by any point of its client area.
  void SetDragByClientArea(bool on) { dragByClientArea_ = on; }
  bool DragByClientArea() const { return dragByClientArea_; }

 signals:
  void activated();
  void closing();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  struct SizeRule {
    QPointer<QWidget> widget;
    int dw;
    int dh;
  };
  struct BottomAnchor {
    QPointer<QWidget> widget;
    int fromBottom;  // distance of the top edge from the window's bottom edge
  };

  void BuildTabs();
  void BuildDdxTab(QWidget* page);
  void BuildFlashTab(QWidget* page);
  void BuildStrip();
  void BuildTimers();
  void AnchorToBottom(QWidget* w);

  QTabWidget* tabs_ = nullptr;
  WebPane* ddxPane_ = nullptr;
  WebPane* flashPane_ = nullptr;
  ClickableLabel* updateLabel_ = nullptr;
  BalloonTip* updateBalloon_ = nullptr;
  ClickableLineEdit* shareLink_ = nullptr;
  QList<SizeRule> sizeRules_;
  QList<BottomAnchor> bottomAnchors_;
  QSize laidOutFor_;
  bool dragByClientArea_ = false;
};

}  // namespace qv
