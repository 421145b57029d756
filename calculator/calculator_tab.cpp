#include "calculator/calculator_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "calculator/fee_engine.h"
#include "ui/first_show.h"

namespace qv {
namespace {

constexpr int kMargin = 6;     // page edge to the first control
constexpr int kGap = 6;        // between controls of a row
constexpr int kRowGap = 4;     // between rows
constexpr int kColumnGap = 12; // between the two calculators, and sub-columns
constexpr int kGroupPad = 8;   // group box frame to its controls

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// The caption of a control is named after it.
QLabel* MakeCaptionOf(QWidget* parent, const QString& controlName, const char* text) {
  return MakeLabel(parent, QStringLiteral("标签_") + controlName, Utf8(text));
}

// A label that names the edit box beside it: its buddy, and the box's
// accessible name.
QLabel* MakeCaption(QWidget* parent, QLineEdit* box, const char* text) {
  QLabel* label = MakeCaptionOf(parent, box->objectName(), text);
  label->setBuddy(box);
  box->setAccessibleName(label->text());
  return label;
}

// A result label wide enough for a long amount, described by its caption.
QLabel* MakeValue(QWidget* parent, const char* name, const char* text, const QString& caption) {
  QLabel* label = MakeLabel(parent, Utf8(name), Utf8(text));
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("-9999999.99%")) + 4);
  label->setAccessibleDescription(caption);
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* text, int digits) {
  auto* box = new QLineEdit(Utf8(text), parent);
  box->setObjectName(Utf8(name));
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) + 14);
  return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(Utf8(text), parent);
  button->setObjectName(Utf8(name));
  return button;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* text, bool checked) {
  auto* box = new QCheckBox(Utf8(text), parent);
  box->setObjectName(Utf8(name));
  box->setChecked(checked);
  return box;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const char* title) {
  auto* group = new QGroupBox(Utf8(title), parent);
  group->setObjectName(Utf8(name));
  group->setAccessibleName(group->title());
  return group;
}

// A control's width: fixed when it has one, else what its text needs.
int Width(const QWidget* w) {
  if (!w) return 0;
  if (w->minimumWidth() == w->maximumWidth()) return w->minimumWidth();
  return std::max(w->minimumWidth(), w->sizeHint().width());
}

int RowHeight(QWidget* parent) {
  QLineEdit probe(parent);
  QPushButton button(QStringLiteral("保存"), parent);
  return std::max({probe.sizeHint().height(), button.sizeHint().height(), 22});
}

// Controls in rows and aligned columns; a null cell leaves its column free
// in that row. Returns the size of the area used.
QSize PlaceGrid(int x0, int y0, int rowHeight, const std::vector<std::vector<QWidget*>>& rows) {
  std::vector<int> widths;
  for (const auto& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Width(row[c]));
  }
  int y = y0;
  int right = x0;
  for (const auto& row : rows) {
    int x = x0;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (row[c]) {
        row[c]->setGeometry(x, y, widths[c], rowHeight);
        right = std::max(right, x + widths[c]);
      }
      x += widths[c] + kGap;
    }
    y += rowHeight + kRowGap;
  }
  return QSize(right - x0, y - kRowGap - y0);
}

// The top of a group box's contents, below its title.
int GroupTop(const QGroupBox* group) { return group->fontMetrics().height() + kGroupPad; }

void FitGroup(QGroupBox* group, int x, int y, QSize contents) {
  group->setGeometry(x, y, contents.width() + 2 * kGroupPad,
                     GroupTop(group) + contents.height() + kGroupPad);
  group->setMinimumWidth(group->width());
}

// The caption created for `control` by MakeCaption or MakeCaptionOf.
QLabel* CaptionOf(const QWidget* control) {
  return control->parentWidget()->findChild<QLabel*>(QStringLiteral("标签_") + control->objectName(),
                                                    Qt::FindDirectChildrenOnly);
}

SingleTradeControls MakeSingleTrade(QWidget* page) {
  SingleTradeControls c;

  // The fee rates.
  c.rateGroup = MakeGroup(page, "分组框_税率", "税率设置");
  c.commissionRate = MakeEdit(c.rateGroup, "编辑框佣金", "3.0", 6);
  c.stampRate = MakeEdit(c.rateGroup, "编辑框印花税", "1.0", 6);
  c.save = MakeButton(c.rateGroup, "按钮save", "保存");
  MakeCaption(c.rateGroup, c.commissionRate, "交易佣金是-千分之");
  MakeCaption(c.rateGroup, c.stampRate, "印花税是-千分之");

  c.stampMode = new QComboBox(page);
  c.stampMode->setObjectName(QStringLiteral("组合框_印花税"));
  for (std::string_view item : {kStampSellOnlyText, kStampBothSidesText, kStampBuyOnlyText}) {
    c.stampMode->addItem(QString::fromUtf8(item.data(), static_cast<int>(item.size())));
  }
  c.stampMode->setCurrentIndex(0);
  c.stampMode->setAccessibleName(QStringLiteral("印花税收取方式"));

  // The trade.
  c.tradeGroup = MakeGroup(page, "分组框1", "卖出保本价，卖出赢利计算");
  QWidget* g = c.tradeGroup;
  c.buyPrice = MakeEdit(g, "编辑框单价", "", 9);
  c.buyShares = MakeEdit(g, "编辑框股数", "", 9);
  c.sellPrice = MakeEdit(g, "编辑框mcdj", "", 9);
  c.sellShares = MakeEdit(g, "编辑框mcgs", "", 9);
  c.stampDuty = MakeCheck(g, "选择框yhs", "印花税：", true);
  c.transferFee = MakeCheck(g, "选择框ghf", "过户费(仅沪市)：", true);
  c.otherFeeCharged = MakeCheck(g, "选择框qt", "其他费用：", false);
  c.otherFee = MakeEdit(g, "编辑框qt", "0.00", 9);
  MakeCaption(g, c.otherFee, "元/次");
  c.stampDutyShown = MakeValue(g, "标签yhs", "0.00", c.stampDuty->text());
  c.transferFeeShown = MakeValue(g, "标签ghf", "0.00", c.transferFee->text());
  c.stampDuty->setAccessibleName(c.stampDuty->text());
  c.transferFee->setAccessibleName(c.transferFee->text());
  c.otherFeeCharged->setAccessibleName(c.otherFeeCharged->text());
  MakeCaption(g, c.buyPrice, "买入单价：");
  MakeCaption(g, c.buyShares, "买入股数：");
  MakeCaption(g, c.sellPrice, "卖出单价：");
  MakeCaption(g, c.sellShares, "卖出股数：");

  auto result = [&](const char* name, const char* caption, const char* text) {
    QLabel* label = MakeCaptionOf(g, Utf8(name), caption);
    return MakeValue(g, name, text, label->text());
  };
  c.commission = result("标签yj", "佣金合计：", "0.00");
  c.purchaseTotal = result("标签hj", "单程买入费用合计：", "0.00");
  c.costPrice = result("标签cb", "买入成本价：", "0.00");
  c.saleTotal = result("标签mchj", "单程卖出费用合计：", "0.00");
  c.profit = result("标签yl", "实际赢利：", "0.00");
  c.profitRatio = result("标签bl", "赢利比例：", "0.00%");
  c.breakEven = result("标签bbj", "卖出保本单价：", "0.00");
  c.findBreakEven = MakeButton(g, "按钮1", "计算卖出保本单价->");
  return c;
}

// Places the single-trade controls; gives the bottom of the trade group and
// the right end of the column.
void PlaceSingleTrade(const SingleTradeControls& c, int rowHeight, int* bottom, int* right) {
  const QSize rates = PlaceGrid(kGroupPad, GroupTop(c.rateGroup), rowHeight,
                                {{CaptionOf(c.commissionRate), c.commissionRate},
                                 {CaptionOf(c.stampRate), c.stampRate, c.save}});
  FitGroup(c.rateGroup, kMargin, kMargin, rates);
  c.stampMode->setGeometry(c.rateGroup->geometry().right() + 1 + kColumnGap,
                           c.rateGroup->y() + c.rateGroup->height() - kGroupPad - rowHeight,
                           Width(c.stampMode), rowHeight);

  QLabel* otherFeeUnit = CaptionOf(c.otherFee);
  const QSize inputs =
      PlaceGrid(kGroupPad, GroupTop(c.tradeGroup), rowHeight,
                {{CaptionOf(c.buyPrice), c.buyPrice},
                 {CaptionOf(c.buyShares), c.buyShares},
                 {CaptionOf(c.sellPrice), c.sellPrice},
                 {CaptionOf(c.sellShares), c.sellShares},
                 {c.stampDuty, c.stampDutyShown},
                 {c.transferFee, c.transferFeeShown},
                 {c.otherFeeCharged, c.otherFee, otherFeeUnit}});

  // The unit right after its box.
  otherFeeUnit->move(c.otherFee->geometry().right() + 1 + kGap, otherFeeUnit->y());

  const int resultsLeft = kGroupPad + inputs.width() + kColumnGap;
  const QSize results = PlaceGrid(resultsLeft, GroupTop(c.tradeGroup), rowHeight,
                                  {{CaptionOf(c.commission), c.commission},
                                   {CaptionOf(c.purchaseTotal), c.purchaseTotal},
                                   {CaptionOf(c.costPrice), c.costPrice},
                                   {CaptionOf(c.saleTotal), c.saleTotal},
                                   {CaptionOf(c.profit), c.profit},
                                   {CaptionOf(c.profitRatio), c.profitRatio},
                                   {nullptr},
                                   {CaptionOf(c.breakEven), c.breakEven}});
  // The search button on the free row above its result.
  c.findBreakEven->setGeometry(resultsLeft, GroupTop(c.tradeGroup) + 6 * (rowHeight + kRowGap),
                               Width(c.findBreakEven), rowHeight);
  const int width = resultsLeft - kGroupPad +
                    std::max(results.width(), c.findBreakEven->width());
  FitGroup(c.tradeGroup, kMargin, c.rateGroup->geometry().bottom() + 1 + kRowGap + 2,
           QSize(width, std::max(inputs.height(), results.height())));

  *bottom = c.tradeGroup->geometry().bottom() + 1;
  *right = std::max({c.tradeGroup->geometry().right() + 1, c.stampMode->geometry().right() + 1});
}

MultiBuyControls MakeMultiBuy(QWidget* page) {
  MultiBuyControls c;
  c.group = MakeGroup(page, "分组框7", "多次买入同一股票后计算保本价");
  QWidget* g = c.group;
  c.buyPrice = MakeEdit(g, "编辑框多买价", "", 7);
  c.buyCount = MakeEdit(g, "编辑框多买数", "", 7);
  c.add = MakeButton(g, "按钮_add", "添加");
  c.remove = MakeButton(g, "按钮_del", "删除");
  c.soldShares = MakeEdit(g, "编辑框多卖数", "", 7);
  c.sellPrice = MakeEdit(g, "编辑框多卖价", "", 7);
  c.calculate = MakeButton(g, "按钮3", "计算赢利");
  c.findBreakEven = MakeButton(g, "按钮_多保本", "计算保本");
  c.purchases = new QListWidget(g);
  c.purchases->setObjectName(QStringLiteral("列表框股票"));
  c.purchases->setAccessibleName(QStringLiteral("买入记录"));
  c.purchases->setSelectionMode(QAbstractItemView::SingleSelection);
  MakeCaption(g, c.buyPrice, "买入价");
  MakeCaption(g, c.buyCount, "买入数");
  MakeCaption(g, c.soldShares, "卖出数");
  MakeCaption(g, c.sellPrice, "卖出价");

  auto result = [&](const char* name, const char* caption) {
    QLabel* label = MakeCaptionOf(g, Utf8(name), caption);
    return MakeValue(g, name, "0.00", label->text());
  };
  c.breakEven = result("标签多保本", "卖出保本单价：");
  c.profit = result("标签多赢利", "实际赢利：");
  c.profitRatio = result("标签多赢利比例", "赢利比例：");
  return c;
}

void PlaceMultiBuy(const MultiBuyControls& c, int left, int rowHeight) {
  // Inputs with their buttons, the results below, the list on the right.
  const int top = GroupTop(c.group);
  const QSize inputs = PlaceGrid(kGroupPad, top, rowHeight,
                                 {{CaptionOf(c.buyPrice), c.buyPrice, c.add},
                                  {CaptionOf(c.buyCount), c.buyCount, c.remove},
                                  {CaptionOf(c.soldShares), c.soldShares, c.calculate},
                                  {CaptionOf(c.sellPrice), c.sellPrice, c.findBreakEven}});
  const int resultsTop = top + inputs.height() + kRowGap;
  const QSize results = PlaceGrid(kGroupPad, resultsTop, rowHeight,
                                  {{CaptionOf(c.breakEven), c.breakEven},
                                   {CaptionOf(c.profit), c.profit},
                                   {CaptionOf(c.profitRatio), c.profitRatio}});

  const int listLeft = kGroupPad + std::max(inputs.width(), results.width()) + kGap;
  const int listWidth =
      c.purchases->fontMetrics().horizontalAdvance(QStringLiteral("10.55|1000")) + 24;
  c.purchases->setGeometry(listLeft, top, listWidth, resultsTop + results.height() - top);

  const int width = listLeft + listWidth - kGroupPad;
  FitGroup(c.group, left, kMargin, QSize(width, resultsTop + results.height() - top));
}

QString HelpText() {
  return QStringList{
      QStringLiteral("过户费：只有沪市才收取(深市请不要选中) "),
      QStringLiteral("其他费用：有些证券公式每次收取通讯费5元"),
      QStringLiteral("买卖权证、封基、etf基金是不需要收取印花税的，不要选中它"),
      QStringLiteral("多次买入后计算：由于某个股票可能分几次买入，价格不同数量"),
      QStringLiteral("也不同，我们可以分多次输入买入价，买入数后点击添加，最后"),
      QStringLiteral("点击计算出卖出的保本价"),
  }.join(QLatin1Char('\n'));
}

}  // namespace

CalculatorTabControls BuildCalculatorTab(QWidget* page) {
  CalculatorTabControls c;
  c.single = MakeSingleTrade(page);
  c.multi = MakeMultiBuy(page);
  c.help = MakeLabel(page, QStringLiteral("标签_计算器说明"), HelpText());
  c.help->setAccessibleName(c.help->text());

  // The texts are measured, and the controls placed, when the tab is first
  // opened.
  WhenFirstShown(page, [page, c] {
    const int rowHeight = RowHeight(page);
    int bottom = 0;
    int right = 0;
    PlaceSingleTrade(c.single, rowHeight, &bottom, &right);
    PlaceMultiBuy(c.multi, right + kColumnGap, rowHeight);
    c.help->setGeometry(kMargin, bottom + kRowGap + 2, Width(c.help), c.help->sizeHint().height());
  });
  return c;
}

QRect TimeCorrectionArea(QWidget* page, int pageHeight) {
  auto* multi = page ? page->findChild<QGroupBox*>(QStringLiteral("分组框7")) : nullptr;
  if (!multi) return {};
  const int top = multi->geometry().bottom() + 1 + kRowGap + 2;
  return QRect(multi->x(), top, multi->width(), std::max(0, pageHeight - kMargin - top));
}

}  // namespace qv
