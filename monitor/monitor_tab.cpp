#include "monitor/monitor_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/bgr_color.h"

namespace qv {
namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }


// Positions on the page. Four panels side by side, then the strip below.
constexpr int kPageLeft = 3;
constexpr int kPageTop = 2;
constexpr int kPanelWidth = 202;
constexpr int kPanelGap = 2;
constexpr int kPanelHeight = 412;
constexpr int kRow = 15;        // a line of labels
constexpr int kControl = 22;    // edit boxes, buttons, combo boxes
constexpr int kBookTop = 21;
constexpr int kBookSideGap = 2; // between sell level 1 and buy level 1
constexpr int kBelowPanels = kPageTop + kPanelHeight + 3;
constexpr int kStripWidth = 4 * kPanelWidth + 3 * kPanelGap;

// Suffixes of the value labels' names: the first group ("最新", "今开",
// "最高", "最低", "昨收", "涨幅", "时间") counts 2, 4, 6; the second
// ("最高涨幅", "最低涨幅", "成交额", "成交股数") 3, 5, 7; the names 1, 2, 3.
constexpr const char* kEvenSuffix[] = {"", "2", "4", "6"};
constexpr const char* kOddSuffix[] = {"", "3", "5", "7"};
constexpr const char* kNameSuffix[] = {"", "1", "2", "3"};

constexpr const char* kSellNames[] = {"卖一", "卖二", "卖三", "卖四", "卖五"};
constexpr const char* kBuyNames[] = {"买一", "买二", "买三", "买四", "买五"};

constexpr const char* kHelpText =
    "以上数据更新的时间为6秒,价格预警后会在右下角升起提示框,如果监控大盘则后面元的单位元改为点数"
    "(每次修改价格和条件后需要重新点击启动按钮)";
constexpr const char* kNoteText =
    "注意：上海的股票请在代码前加sh,深圳的股票请在代码前加sz,【例如：宝钢股份:请输入代码sh600019 "
    "深发展请输入代码sz000001】\n沪市大盘代码:sh000001 深市大盘代码:sz399001";

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect at,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(text, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  label->setAlignment(align);
  label->setGeometry(at);
  return label;
}

// A caption whose text never changes, and the value label beside it,
// described by that caption.
QLabel* MakeValue(QWidget* parent, const char* caption, QRect captionAt, const QString& name,
                  const char* designText, QRect at) {
  MakeLabel(parent, {}, Utf8(caption), captionAt);
  QLabel* value = MakeLabel(parent, name, Utf8(designText), at);
  value->setAccessibleName(Utf8(caption));
  return value;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const char* text, QRect at) {
  auto* button = new QPushButton(Utf8(text), parent);
  button->setObjectName(name);
  button->setGeometry(at);
  return button;
}

QCheckBox* MakeCheck(QWidget* parent, const QString& name, const char* text, QRect at) {
  auto* box = new QCheckBox(Utf8(text), parent);
  box->setObjectName(name);
  box->setGeometry(at);
  return box;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, QRect at, const char* caption) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setGeometry(at);
  box->setAccessibleName(Utf8(caption));
  return box;
}

MonitorSlotControls BuildSlot(QWidget* page, int n) {
  const int i = n - 1;
  const QString num = QString::number(n);
  auto* panel = new QFrame(page);
  panel->setObjectName(QStringLiteral("面板_监盘") + num);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setAccessibleName(Utf8("监盘") + num);
  panel->setGeometry(kPageLeft + i * (kPanelWidth + kPanelGap), kPageTop, kPanelWidth,
                     kPanelHeight);

  MonitorSlotControls s;
  s.name = MakeLabel(panel, Utf8("标签股票名称") + Utf8(kNameSuffix[i]), Utf8("股票名称"),
                     {4, 2, 194, 17}, Qt::AlignCenter);
  QFont bold = s.name->font();
  bold.setBold(true);
  s.name->setFont(bold);

  // The book: sell level 5 at the top down to sell level 1, then buy level
  // 1 down to buy level 5.
  for (int row = 0; row < 2 * kBookLevels; ++row) {
    const bool sell = row < kBookLevels;
    const int level = sell ? kBookLevels - row : row - kBookLevels + 1;
    const int y = kBookTop + row * kRow + (sell ? 0 : kBookSideGap);
    const QString number = QString::number(BookLabelNumber(n, level));
    MakeLabel(panel, {}, QString::number(level), {4, y, 14, kRow});
    QLabel* price = MakeLabel(panel, Utf8(sell ? "标签卖价" : "标签买价") + number,
                              Utf8(sell ? kSellNames[level - 1] : kBuyNames[level - 1]),
                              {22, y, 80, kRow});
    QLabel* volume = MakeLabel(panel, Utf8(sell ? "标签卖股" : "标签买股") + number, {},
                               {104, y, 94, kRow}, Qt::AlignRight | Qt::AlignVCenter);
    volume->setAccessibleName(price->text() + Utf8("手数"));
    (sell ? s.sellPrice : s.buyPrice)[level - 1] = price;
    (sell ? s.sellVolume : s.buyVolume)[level - 1] = volume;
  }
  auto* line = new QFrame(panel);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(4, kBookTop + kBookLevels * kRow, 194, kBookSideGap);

  const QString even = Utf8(kEvenSuffix[i]);
  const QString odd = Utf8(kOddSuffix[i]);
  int y = kBookTop + 2 * kBookLevels * kRow + kBookSideGap + 2;
  s.volume = MakeValue(panel, "成交股数:", {4, y, 62, kRow}, Utf8("标签成交股数") + odd, "成交股数",
                       {66, y, 132, kRow});
  y += kRow;
  s.turnover = MakeValue(panel, "成交额:", {4, y, 62, kRow}, Utf8("标签成交额") + odd, "成交额",
                         {66, y, 132, kRow});
  y += kRow + 2;
  // Left column: caption and value; right column: the change beside last,
  // the day's highest and lowest change beside high and low.
  const QRect leftCaption(4, 0, 34, kRow), leftValue(38, 0, 60, kRow);
  const QRect rightCaption(98, 0, 56, kRow), rightValue(154, 0, 46, kRow);
  auto at = [&y](QRect r) { return r.translated(0, y); };
  s.last = MakeValue(panel, "最新:", at(leftCaption), Utf8("标签最新") + even, "最新:", at(leftValue));
  // The three changes' design texts are short enough for their boxes.
  s.change = MakeValue(panel, "涨幅:", at(rightCaption), Utf8("标签涨幅") + even, "涨幅",
                       at(rightValue));
  y += kRow;
  s.open = MakeValue(panel, "今开:", at(leftCaption), Utf8("标签今开") + even, "今开:", at(leftValue));
  y += kRow;
  s.high = MakeValue(panel, "最高:", at(leftCaption), Utf8("标签最高") + even, "最高:", at(leftValue));
  s.highChange = MakeValue(panel, "最高涨幅:", at(rightCaption), Utf8("标签最高涨幅") + odd,
                           "涨幅", at(rightValue));
  y += kRow;
  s.low = MakeValue(panel, "最低:", at(leftCaption), Utf8("标签最低") + even, "最低:", at(leftValue));
  s.lowChange = MakeValue(panel, "最低涨幅:", at(rightCaption), Utf8("标签最低涨幅") + odd,
                          "涨幅", at(rightValue));
  y += kRow;
  s.prevClose =
      MakeValue(panel, "昨收:", at(leftCaption), Utf8("标签昨收") + even, "昨收:", at(leftValue));
  y += kRow;
  s.time = MakeValue(panel, "时间:", at(leftCaption), Utf8("标签时间") + even, "时间:",
                     {38, y, 160, kRow});
  y += kRow + 3;

  QLabel* codeCaption = MakeLabel(panel, {}, Utf8("股票代码:"), {4, y + 3, 58, kRow});
  s.code = MakeEdit(panel, Utf8("编辑框_gpdm") + num, {62, y, 80, kControl}, "股票代码:");
  codeCaption->setBuddy(s.code);
  s.read = MakeButton(panel, Utf8("按钮_行情") + num, "读取", {146, y, 52, kControl});
  y += kControl + 3;
  s.enable = MakeCheck(panel, Utf8("选择框") + num, "启用该监控模块", {4, y, 194, 18});
  y += 21;
  s.alert = MakeCheck(panel, Utf8("选择框_价格预警") + num, "价格预警", {4, y + 2, 90, 18});
  s.start = MakeButton(panel, Utf8("按钮_启动") + num, "启动", {146, y, 52, kControl});
  y += kControl + 2;
  QLabel* priceCaption = MakeLabel(panel, {}, Utf8("价格"), {4, y + 3, 26, kRow});
  // A drop-down list: the comparator is one of its two items.
  s.comparator = new QComboBox(panel);
  s.comparator->setObjectName(Utf8("组合框_比较符") + num);
  s.comparator->addItems({Utf8(kAtOrAbove), Utf8(kAtOrBelow)});
  s.comparator->setCurrentIndex(0);
  s.comparator->setAccessibleName(Utf8("价格条件"));
  s.comparator->setGeometry(30, y, 46, kControl);
  s.threshold = MakeEdit(panel, Utf8("编辑框_比较价格") + num, {80, y, 70, kControl}, "价格");
  priceCaption->setBuddy(s.threshold);
  MakeLabel(panel, {}, Utf8("元"), {154, y + 3, 16, kRow});
  y += kControl + 3;
  s.status = MakeLabel(panel, Utf8("标签_预警状态") + num, Utf8(kAlertStopped), {4, y, 194, kRow});

  // Design state: a disabled slot.
  s.code->setEnabled(false);
  SetEditBackground(s.code, kBgrGrey);
  s.read->setEnabled(false);
  s.alert->setEnabled(false);
  s.comparator->setEnabled(false);
  s.threshold->setEnabled(false);
  SetEditBackground(s.threshold, kBgrGrey);
  s.start->setEnabled(false);
  return s;
}

}  // namespace

void SetEditBackground(QLineEdit* box, unsigned bgr) {
  QPalette p = box->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Base, BgrColor(bgr));
  }
  box->setPalette(p);
}

unsigned EditBackground(const QLineEdit* box) {
  return ToBgr(box->palette().color(QPalette::Active, QPalette::Base));
}

void SetLabelColour(QLabel* label, unsigned bgr) {
  QPalette p = label->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::WindowText, BgrColor(bgr));
  }
  label->setPalette(p);
}

unsigned LabelColour(const QLabel* label) {
  return ToBgr(label->palette().color(QPalette::Active, QPalette::WindowText));
}

MonitorTabControls BuildMonitorTab(QWidget* page) {
  MonitorTabControls c;
  for (int n = 1; n <= kMonitorSlotCount; ++n) c.slot[n - 1] = BuildSlot(page, n);

  QLabel* help = MakeLabel(page, Utf8("标签_预警说明"), Utf8(kHelpText),
                           {kPageLeft, kBelowPanels, kStripWidth, 30});
  help->setWordWrap(true);

  int y = kBelowPanels + 32;
  auto* record = new QGroupBox(Utf8("价格预警记录"), page);
  record->setObjectName(Utf8("分组框_预警记录"));
  record->setGeometry(kPageLeft, y, 600, 80);
  c.record = new QPlainTextEdit(record);
  c.record->setObjectName(Utf8("编辑框_预警记录"));
  c.record->setReadOnly(true);
  c.record->setAccessibleName(record->title());
  c.record->setGeometry(6, 18, 588, 56);

  const int right = kPageLeft + 604;
  const int rightWidth = kPageLeft + kStripWidth - right;
  auto* ways = new QGroupBox(Utf8("预警方式"), page);
  ways->setObjectName(Utf8("分组框_预警方式"));
  ways->setGeometry(right, y, rightWidth, 58);
  c.popup = MakeCheck(ways, Utf8("选择框_提示框"), "弹出提示框", {6, 18, 100, 18});
  c.popup->setChecked(true);
  c.sound = MakeCheck(ways, Utf8("选择框_播放提示音"), "播放声音", {108, 18, rightWidth - 112, 18});
  c.sms = MakeCheck(ways, Utf8("选择框_短信"), "短信通知", {6, 37, 100, 18});
  c.save = MakeButton(page, Utf8("按钮_保存配置"), "保存配置",
                      {right + rightWidth - 90, y + 60, 90, kControl});

  y += 82;
  c.note = new QPlainTextEdit(Utf8(kNoteText), page);
  c.note->setObjectName(Utf8("编辑框1"));
  c.note->setReadOnly(true);
  c.note->setAccessibleName(Utf8("注意"));
  c.note->setGeometry(kPageLeft, y, kStripWidth, 46);
  return c;
}

}  // namespace qv
