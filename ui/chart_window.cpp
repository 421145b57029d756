#include "ui/chart_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "platform/window_timer.h"
#include "ui/app_icon.h"

namespace qv {
namespace {

constexpr int kWidth = 389;
constexpr int kHeight = 537;
constexpr int kMargin = 6;

// A group box with a picture box of `size` inside; returns the box.
QLabel* MakeFrame(QWidget* parent, const char* frameName, const char* title, const char* boxName,
                  const char* accessible, QSize size, int top, int height) {
  auto* frame = new QGroupBox(QString::fromUtf8(title), parent);
  frame->setObjectName(QString::fromUtf8(frameName));
  frame->setGeometry(kMargin, top, kWidth - 2 * kMargin, height);
  auto* box = new QLabel(frame);
  box->setObjectName(QString::fromUtf8(boxName));
  box->setAccessibleName(QString::fromUtf8(accessible));
  box->setAlignment(Qt::AlignCenter);
  const int titleRoom = frame->fontMetrics().height() + 4;
  box->setGeometry((frame->width() - size.width()) / 2, titleRoom, size.width(), size.height());
  return box;
}

}  // namespace

ChartWindow::ChartWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(QStringLiteral("ChartWindow"));
  setWindowTitle(QString::fromUtf8(kChartWindowTitle));
  setWindowIcon(AppIcon());
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kWidth, kHeight);

  refresh_ = new QPushButton(QStringLiteral("手工刷新"), this);
  refresh_->setObjectName(QStringLiteral("按钮1"));
  auto* hint = new QLabel(QStringLiteral("每10秒自动刷新一次,可不关闭此窗口点击不同自选股"), this);
  hint->setObjectName(QStringLiteral("标签1"));
  // The two frames fit their pictures, stacked; the button row below them.
  const int rowHeight = std::max(refresh_->sizeHint().height(), hint->sizeHint().height());
  const int titleRoom = fontMetrics().height() + 4;
  const int top1 = 4;
  const int height1 = titleRoom + 222 + 4;
  const int top2 = top1 + height1 + 3;
  const int height2 = titleRoom + 224 + 4;
  const int rowTop = std::min(top2 + height2 + 4, kHeight - 4 - rowHeight);
  intraday_ = MakeFrame(this, "分组框1", "分时", "图片框_分时", "分时走势图", QSize(360, 222),
                        top1, height1);
  daily_ = MakeFrame(this, "分组框2", "K线", "图片框_k线", "日K线图", QSize(360, 224), top2,
                     height2);

  const int buttonWidth = std::max(refresh_->sizeHint().width(), 72);
  refresh_->setGeometry(kMargin, rowTop, buttonWidth, rowHeight);
  hint->setGeometry(kMargin + buttonWidth + 8, rowTop, kWidth - 2 * kMargin - buttonWidth - 8,
                    rowHeight);

  // Design periods; the handlers are set by the chart controller.
  watch_ = new WindowTimer(QStringLiteral("时钟1"), this);
  reload_ = new WindowTimer(QStringLiteral("时钟2"), this);
  watch_->SetPeriod(100);
  reload_->SetPeriod(10000);
}

ChartWindow::~ChartWindow() = default;

void ChartWindow::closeEvent(QCloseEvent* event) {
  watch_->SetPeriod(0);
  reload_->SetPeriod(0);
  emit closing();
  event->accept();
}

}  // namespace qv
