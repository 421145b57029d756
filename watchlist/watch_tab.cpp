#include "watchlist/watch_tab.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <initializer_list>

#include "watchlist/watch_grid.h"

namespace qv {
namespace {

constexpr int kGap = 8;

QPushButton* MakeButton(QWidget* page, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), page);
  button->setObjectName(QString::fromUtf8(name));
  return button;
}

// A label wide enough for the longest text it will show.
QLabel* MakeLabel(QWidget* page, const char* name, const char* text, const QString& widest) {
  auto* label = new QLabel(QString::fromUtf8(text), page);
  label->setObjectName(QString::fromUtf8(name));
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest) + 8);
  return label;
}

}  // namespace

WatchTabControls BuildWatchTab(QWidget* page) {
  WatchTabControls c;
  c.start = MakeButton(page, "按钮_启动实时行情", "启动实时行情");
  c.stop = MakeButton(page, "按钮_停止实时行情", "停止实时行情");
  c.stop->setEnabled(false);
  c.status = MakeLabel(page, "标签_实时状态", kStatusStopped, QString::fromUtf8(kStatusRunning));
  c.calculate = MakeButton(page, "按钮_手工计算盈利", "手工计算盈利");
  c.total = MakeLabel(page, "标签_总盈亏", kTotalCaption,
                      QString::fromUtf8(kTotalCaption) + QStringLiteral("-0000000000"));
  c.shrinkFont = MakeButton(page, "按钮_缩小字体", "缩小字体");
  c.growFont = MakeButton(page, "按钮_增大字体", "增大字体");

  int x = kWatchTabMargin;
  for (QWidget* w : std::initializer_list<QWidget*>{c.start, c.stop, c.status, c.calculate,
                                                    c.total, c.shrinkFont, c.growFont}) {
    const int width = std::max(w->minimumWidth(), w->sizeHint().width());
    w->setGeometry(x, kWatchTabMargin, width, kWatchTabRowHeight);
    x += width + kGap;
  }

  c.grid = new WatchGrid(page);
  c.grid->move(kWatchTabMargin, kWatchGridTop);
  return c;
}

}  // namespace qv
