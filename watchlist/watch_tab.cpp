#include "watchlist/watch_tab.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <initializer_list>

#include "ui/first_show.h"
#include "watchlist/watch_grid.h"

namespace qv {
namespace {

constexpr int kButtonPadding = 12;
constexpr int kNearGap = 4;   // between buttons that belong together
constexpr int kFarGap = 8;

QLabel* MakeLabel(QWidget* page, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), page);
  label->setObjectName(QString::fromUtf8(name));
  return label;
}

// A label wide enough for the longest text it will show.
void FitLabel(QLabel* label, const QString& widest) {
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest) + 8);
}

// A button as wide as its text needs, of the row's height.
void FitButton(QPushButton* button) {
  button->setFixedSize(button->fontMetrics().horizontalAdvance(button->text()) + kButtonPadding,
                       kWatchControlHeight);
}

// Places `w` at x on the refresh row and returns the x after it.
int Place(QWidget* w, int x) {
  // Fixed-size buttons keep their width; labels get what their text needs.
  const int width = std::min(w->maximumWidth(), std::max(w->minimumWidth(), w->sizeHint().width()));
  w->setGeometry(x, kWatchTabTop, width, kWatchControlHeight);
  return x + w->width();
}

}  // namespace

QPushButton* MakeWatchTabButton(QWidget* parent, const QString& name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  FitButton(button);
  return button;
}

WatchTabControls BuildWatchTab(QWidget* page) {
  const auto button = [page](const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), page);
    b->setObjectName(QString::fromUtf8(name));
    return b;
  };
  WatchTabControls c;
  c.start = button("按钮_启动实时行情", "启动实时行情");
  c.stop = button("按钮_停止实时行情", "停止实时行情");
  c.stop->setEnabled(false);
  c.status = MakeLabel(page, "标签_实时状态", kStatusStopped);
  c.calculate = button("按钮_手工计算盈利", "手工计算盈利");
  c.total = MakeLabel(page, "标签_总盈亏", kTotalCaption);
  c.shrinkFont = button("按钮_缩小字体", "缩小字体");
  c.growFont = button("按钮_增大字体", "增大字体");

  c.grid = new WatchGrid(page);
  c.grid->move(kWatchTabMargin, kWatchGridTop);

  // The texts are measured, and the row placed, when the tab is first opened.
  WhenFirstShown(page, [c] {
    for (QPushButton* b : {c.start, c.stop, c.calculate, c.shrinkFont, c.growFont}) FitButton(b);
    FitLabel(c.status, QString::fromUtf8(kStatusRunning));
    FitLabel(c.total, QString::fromUtf8(kTotalCaption) + QStringLiteral("-0000000000"));

    // The refresh controls from the left, the font buttons at the right end.
    int x = Place(c.start, kWatchRowsLeft) + kNearGap;
    x = Place(c.stop, x) + kFarGap;
    x = Place(c.status, x) + kFarGap;
    x = Place(c.calculate, x) + kNearGap;
    x = Place(c.total, x) + kFarGap;
    const int fontButtons = c.shrinkFont->width() + kNearGap + c.growFont->width();
    x = std::max(x, kWatchRowsRight - fontButtons);
    x = Place(c.shrinkFont, x) + kNearGap;
    Place(c.growFont, x);
  });
  return c;
}

}  // namespace qv
