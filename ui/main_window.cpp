#include "ui/main_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>
#include <initializer_list>

#include "platform/window_timer.h"
#include "ui/app_icon.h"
#include "ui/balloon_tip.h"
#include "ui/clickable_label.h"
#include "ui/clickable_line_edit.h"
#include "ui/first_show.h"
#include "ui/web_pane.h"

namespace qv {
namespace {

constexpr int kGap = 10;      // between controls of the window strip
constexpr int kPageGap = 8;   // between controls on a tab page
constexpr int kTabLeft = 8;
constexpr int kTabTop = 4;
constexpr int kPageMargin = 4;
constexpr int kPaneLeft = 6;

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAccessibleName(text);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  return button;
}

ClickableLabel* MakeLink(QWidget* parent, const QString& name, const QString& text) {
  auto* link = new ClickableLabel(text, ClickableLabel::Kind::Hyperlink, parent);
  link->setObjectName(name);
  return link;
}

int RowHeight(std::initializer_list<QWidget*> row) {
  int h = 0;
  for (QWidget* w : row) h = std::max(h, w->sizeHint().height());
  return h;
}

// Places `row` left to right from (x, y), each at its natural width, all
// of one height; returns that height.
int PlaceRow(int x, int y, int gap, std::initializer_list<QWidget*> row) {
  const int h = RowHeight(row);
  for (QWidget* w : row) {
    const int width = std::max(w->minimumWidth(), w->sizeHint().width());
    w->setGeometry(x, y, width, h);
    x += width + gap;
  }
  return h;
}

// Hints beside the web panes are set one point smaller.
void UseHintFont(QWidget* w) {
  QFont f = w->font();
  if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() - 1);
  else if (f.pixelSize() > 0) f.setPixelSize(f.pixelSize() - 1);
  w->setFont(f);
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("窗口"));
  setWindowIcon(AppIcon());
  setGeometry(kMainWindowDesignRect);

  BuildTabs();
  BuildStrip();
  BuildTimers();

  RegisterLayout(tabs_, -16, -90);
  RegisterLayout(ddxPane_, -34, -151);
  RegisterLayout(flashPane_, -34, -151);
  LayOutWindow();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildTabs() {
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("选择夹1"));
  tabs_->setAccessibleName(QStringLiteral("选择夹1"));
  tabs_->move(kTabLeft, kTabTop);
  for (const MainTab& tab : kMainTabs) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromUtf8(tab.pageName));
    page->setAccessibleName(QString::fromUtf8(tab.name));
    tabs_->addTab(page, QString::fromUtf8(tab.name));
  }
  tabs_->setCurrentIndex(0);
  BuildDdxTab(Page(0));
  BuildFlashTab(Page(1));
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { RevealWebPane(); });
}

void MainWindow::BuildDdxTab(QWidget* page) {
  QPushButton* open = MakeButton(page, QStringLiteral("按钮2"), QStringLiteral("【点击】后打开level2"));
  QPushButton* close = MakeButton(page, QStringLiteral("按钮4"), QStringLiteral("关闭level2显示"));
  QLabel* closeHint =
      MakeLabel(page, QStringLiteral("标签92"), QStringLiteral("<-不用就点击关闭显示-以节省资源"));
  QLabel* waitHint = MakeLabel(page, QStringLiteral("标签2"),
                               QStringLiteral("数据量较大，第一次读取可能会比较慢，请耐心等待…"));
  ClickableLabel* full =
      MakeLink(page, QStringLiteral("超级链接框1"), QStringLiteral("点击看完整版level2"));
  UseHintFont(closeHint);
  UseHintFont(waitHint);
  const int h = PlaceRow(kPageMargin, kPageMargin, kPageGap, {open, close, closeHint, waitHint, full});
  ddxPane_ = new WebPane(QStringLiteral("超文本浏览框_ddx"), QStringLiteral("ddx"), page);
  ddxPane_->move(kPaneLeft, kPageMargin + h + 2);
}

void MainWindow::BuildFlashTab(QWidget* page) {
  QPushButton* open = MakeButton(page, QStringLiteral("按钮_大智慧flash"),
                                 QStringLiteral("点击-打开大智慧flash版"));
  QPushButton* close = MakeButton(page, QStringLiteral("按钮_大智慧flash关闭"),
                                  QStringLiteral("关闭大智慧flash"));
  ClickableLabel* full =
      MakeLink(page, QStringLiteral("超级链接框2"), QStringLiteral("放大到全屏看大智慧flash"));
  flashPane_ =
      new WebPane(QStringLiteral("超文本浏览框_大智慧flash"), QStringLiteral("大智慧flash"), page);
  // The tab starts hidden: its row is measured when it is first opened.
  WhenFirstShown(page, [open, close, full, pane = flashPane_] {
    const int h = PlaceRow(kPageMargin, kPageMargin, kPageGap, {open, close, full});
    pane->move(kPaneLeft, kPageMargin + h + 2);
  });
}

void MainWindow::BuildStrip() {
  QLabel* version = MakeLabel(this, QStringLiteral("标签_版本"), QStringLiteral("版本日期：00000000"));
  updateLabel_ = new ClickableLabel(QStringLiteral("手工检测更新版本"),
                                    ClickableLabel::Kind::Button, this);
  updateLabel_->setObjectName(QStringLiteral("标签_update"));
  updateLabel_->setAutoFillBackground(true);
  updateLabel_->setMargin(2);
  updateBalloon_ = new BalloonTip(QStringLiteral("汽球提示框_update"), updateLabel_);
  QLabel* slogan = MakeLabel(this, QStringLiteral("标签91"),
                             QStringLiteral("全力打造散户每天必备工具(纯绿色)-Quorvane"));
  ClickableLabel* advice =
      MakeLink(this, QStringLiteral("超级链接框3"), QStringLiteral("对本软件的建议或意见"));
  ClickableLabel* usage = MakeLink(this, QStringLiteral("超级链接框4"), QStringLiteral("用法详细说明"));

  QLabel* shareCaption =
      MakeLabel(this, QStringLiteral("标签100"), QStringLiteral("本软件下载地址(可发给朋友):"));
  shareLink_ = new ClickableLineEdit(this);
  shareLink_->setObjectName(QStringLiteral("编辑框2"));
  shareLink_->setReadOnly(true);
  shareLink_->setAccessibleName(shareCaption->text());
  shareCaption->setBuddy(shareLink_);
  shareLink_->setMinimumWidth(
      shareLink_->fontMetrics().horizontalAdvance(QStringLiteral("http://www.quorvane.com/download.htm")) +
      24);
  QPushButton* shortcut =
      MakeButton(this, QStringLiteral("按钮_创建快捷方式"), QStringLiteral("创建桌面快捷方式"));
  QPushButton* tray = MakeButton(this, QStringLiteral("按钮_最小化"), QStringLiteral("最小化到系统区"));

  const int top = kMainWindowDesignRect.height() - 90 + kTabTop + 4;
  const int h1 = PlaceRow(kTabLeft, top, kGap, {version, updateLabel_, slogan, advice, usage});
  PlaceRow(kTabLeft, top + h1 + 4, kGap, {shareCaption, shareLink_, shortcut, tray});
  for (QWidget* w : std::initializer_list<QWidget*>{version, updateLabel_, slogan, advice, usage,
                                                    shareCaption, shareLink_, shortcut, tray}) {
    AnchorToBottom(w);
  }
}

void MainWindow::BuildTimers() {
  // Design periods; the others start stopped.
  const std::pair<const char*, int> timers[] = {
      {"时钟1", 0},        {"时钟2", 0},        {"时钟4", 6000},
      {"时钟5", 0},        {"时钟6", 1000},     {"时钟_闪烁", 0},
      {"时钟_实时行情", 0}, {"时钟_判断编辑内容", 0},
  };
  for (const auto& [name, period] : timers) {
    auto* timer = new WindowTimer(QString::fromUtf8(name), this);
    timer->SetPeriod(period);
  }
}

QWidget* MainWindow::Page(int index) const { return tabs_->widget(index); }

int MainWindow::FindTabByName(const QString& text) const {
  for (int i = 0; i < tabs_->count(); ++i) {
    if (tabs_->tabText(i).contains(text)) return i;
  }
  return -1;
}

QWidget* MainWindow::PageByName(const QString& text) const {
  const int index = FindTabByName(text);
  return index < 0 ? nullptr : Page(index);
}

WindowTimer* MainWindow::Timer(const QString& name) const {
  return findChild<WindowTimer*>(name, Qt::FindDirectChildrenOnly);
}

void MainWindow::RegisterLayout(QWidget* w, int dw, int dh) {
  if (!w) return;
  sizeRules_.append({QPointer<QWidget>(w), dw, dh});
  if (laidOutFor_.isValid()) w->resize(std::max(0, width() + dw), std::max(0, height() + dh));
}

void MainWindow::AnchorToBottom(QWidget* w) {
  bottomAnchors_.append({QPointer<QWidget>(w), kMainWindowDesignRect.height() - w->y()});
}

void MainWindow::LayOutWindow() {
  const int W = width();
  const int H = height();
  laidOutFor_ = size();
  for (const SizeRule& rule : sizeRules_) {
    if (rule.widget) rule.widget->resize(std::max(0, W + rule.dw), std::max(0, H + rule.dh));
  }
  for (const BottomAnchor& anchor : bottomAnchors_) {
    if (anchor.widget) anchor.widget->move(anchor.widget->x(), H - anchor.fromBottom);
  }
}

void MainWindow::RevealWebPane() {
  WebPane* pane = nullptr;
  if (tabs_->currentIndex() == 0) pane = ddxPane_;
  if (tabs_->currentIndex() == 1) pane = flashPane_;
  if (!pane) return;
  pane->hide();
  pane->show();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (size() != laidOutFor_) LayOutWindow();
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    RevealWebPane();
    emit activated();
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  emit closing();
  event->accept();
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
  if (dragByClientArea_ && event->button() == Qt::LeftButton && windowHandle()) {
    windowHandle()->startSystemMove();
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

}  // namespace qv
