#include "timesync/time_sync_tab.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <initializer_list>

#include "calculator/calculator_tab.h"
#include "timesync/time_sync_rules.h"

namespace qv {
namespace {

constexpr int kGap = 6;      // between controls of a row
constexpr int kRowGap = 4;   // between rows

QLabel* MakeLabel(QWidget* page, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), page);
  label->setObjectName(QString::fromUtf8(name));
  return label;
}

QPushButton* MakeButton(QWidget* page, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), page);
  button->setObjectName(QString::fromUtf8(name));
  return button;
}

int Width(const QWidget* w) { return std::max(w->minimumWidth(), w->sizeHint().width()); }

void Place(const TimeSyncControls& c, QWidget* page) {
  const QRect area = TimeCorrectionArea(page, page->height());
  // The page may not have its size yet: only the top, left and width count.
  if (area.width() <= 0) return;
  const int rowHeight = std::max({c.connect->sizeHint().height(), c.server->sizeHint().height(),
                                  c.status->sizeHint().height()});
  const int left = area.x();
  const int right = area.right() + 1;
  int y = area.y();

  c.heading->setGeometry(left, y, Width(c.heading), rowHeight);
  y += rowHeight + kRowGap;

  // Captions in one column, their values to the right edge of the area.
  const int captionWidth = std::max({Width(c.serverCaption), Width(c.serverTimeCaption),
                                     Width(c.differenceCaption), Width(c.statusCaption)});
  const int valueLeft = left + captionWidth + kGap;
  const struct {
    QLabel* caption;
    QWidget* value;
  } rows[] = {{c.serverCaption, c.server},
              {c.serverTimeCaption, c.serverTime},
              {c.differenceCaption, c.difference},
              {c.statusCaption, c.status}};
  for (const auto& row : rows) {
    row.caption->setGeometry(left, y, captionWidth, rowHeight);
    row.value->setGeometry(valueLeft, y, right - valueLeft, rowHeight);
    y += rowHeight + kRowGap;
  }

  // The buttons, and the hint beside them when there is room, else below.
  int x = left;
  for (QPushButton* button : {c.connect, c.correct}) {
    button->setGeometry(x, y, Width(button), rowHeight);
    x += button->width() + kGap;
  }
  if (x + Width(c.keepConnected) > right) {
    x = left;
    y += rowHeight + kRowGap;
  }
  c.keepConnected->setGeometry(x, y, Width(c.keepConnected), rowHeight);
  y += rowHeight + kRowGap;

  c.help->setGeometry(left, y, Width(c.help), c.help->sizeHint().height());
}

}  // namespace

TimeSyncControls BuildTimeSyncControls(QWidget* page) {
  TimeSyncControls c;
  c.heading = MakeLabel(page, "标签_网络校时", "【网络校时】");
  c.serverCaption = MakeLabel(page, "标签服务器地址", "服务器地址：");
  c.server = new QComboBox(page);
  c.server->setObjectName(QStringLiteral("组合框1"));
  c.server->setEditable(true);
  c.server->setInsertPolicy(QComboBox::NoInsert);
  for (const char* host : kTimeServers) c.server->addItem(QString::fromUtf8(host));
  c.server->setCurrentIndex(0);
  // The caption names the box the host is typed into.
  c.serverCaption->setBuddy(c.server->lineEdit());
  c.server->setAccessibleName(c.serverCaption->text());
  c.server->lineEdit()->setAccessibleName(c.serverCaption->text());

  c.serverTimeCaption = MakeLabel(page, "cc", " 原子钟时间：");
  c.serverTime = MakeLabel(page, "服务器时间", "");
  c.differenceCaption = MakeLabel(page, "cc2", " 本地时间差：");
  c.difference = MakeLabel(page, "时间差", "");
  c.statusCaption = MakeLabel(page, "cc3", "   状    态：");
  c.status = MakeLabel(page, "状态", kStatusIdle);
  c.serverTime->setAccessibleName(QStringLiteral("原子钟时间"));
  c.difference->setAccessibleName(QStringLiteral("本地时间差"));
  c.status->setAccessibleName(QStringLiteral("状态"));

  c.keepConnected = MakeLabel(page, "标签_保持连接", "必须与Internet保持连接");
  c.connect = MakeButton(page, "按钮_连接", "[1].连接");
  c.correct = MakeButton(page, "按钮_校对", "[2].校对");
  c.help = MakeLabel(page, "标签_校时说明",
                     "在收盘前30秒内买入股票的用户，\n请先校对系统时间，以免错过时机。");
  c.help->setAccessibleName(c.help->text());

  Place(c, page);
  // The page is being shown already: its new children show themselves.
  for (QWidget* w : std::initializer_list<QWidget*>{
           c.heading, c.serverCaption, c.server, c.serverTimeCaption, c.serverTime,
           c.differenceCaption, c.difference, c.statusCaption, c.status, c.keepConnected,
           c.connect, c.correct, c.help}) {
    w->show();
  }
  return c;
}

}  // namespace qv
