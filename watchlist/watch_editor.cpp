#include "watchlist/watch_editor.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "market/directory.h"
#include "ui/bgr_color.h"
#include "ui/clickable_label.h"
#include "ui/first_show.h"
#include "watchlist/watch_tab.h"

namespace qv {
namespace {

constexpr int kCaptionGap = 2;  // between a caption and its box
constexpr int kFieldGap = 6;    // between one captioned box and the next
constexpr int kHintGap = 6;
constexpr int kTitleLeft = 4;   // the group box title, left of its rows
constexpr int kTitleGap = 4;
constexpr int kPickListHeight = 220;
constexpr int kBoxPadding = 10;  // frame and text margins of an edit box, and a cursor

// A captioned edit box on a row of the group box, `width` pixels wide (0:
// as wide as the row leaves).
QLineEdit* MakeEdit(QWidget* parent, QBoxLayout* row, const char* name, const char* caption,
                    int width) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setAccessibleName(label->text());
  label->setBuddy(box);
  box->setFixedHeight(kWatchControlHeight);
  if (width > 0) box->setFixedWidth(width);
  if (row->count() > 0) row->addSpacing(kFieldGap - kCaptionGap);
  row->addWidget(label);
  row->addWidget(box);
  return box;
}

// The group box shows its title at the left of its two rows, which saves the
// height a title line above them would take.
void UseTitleAtLeft(QGroupBox* group) {
  const QFontMetrics metrics(group->font());
  const int titleWidth =
      std::max(metrics.horizontalAdvance(QString::fromUtf8(kEditorAddTitle)),
               metrics.horizontalAdvance(QString::fromUtf8(kEditorModifyTitle)));
  group->setStyleSheet(
      QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 3px;"
                     " margin: 0px; padding: 1px 2px 1px %1px; }"
                     " QGroupBox::title { subcontrol-origin: border;"
                     " subcontrol-position: left center; left: %2px; }")
          .arg(kTitleLeft + titleWidth + kTitleGap)
          .arg(kTitleLeft));
}

// Room for `chars` digits, or for `sample`, in an edit box.
int BoxWidth(const QWidget* w, int chars) {
  return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + kBoxPadding;
}
int BoxWidth(const QWidget* w, const QString& sample) {
  return w->fontMetrics().horizontalAdvance(sample) + kBoxPadding;
}

// Hints beside the editor are set one point smaller.
void UseHintFont(QWidget* w) {
  QFont f = w->font();
  if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() - 1);
  else if (f.pixelSize() > 0) f.setPixelSize(f.pixelSize() - 1);
  w->setFont(f);
}

// Height of the code hint with every line of its text at its font.
int CodeHintHeight(const QPlainTextEdit* hint) {
  QTextDocument text;
  text.setDefaultFont(hint->font());
  text.setDocumentMargin(hint->document()->documentMargin());
  text.setPlainText(hint->toPlainText());
  return static_cast<int>(std::ceil(text.size().height()));
}

template <class List>
List* MakePickList(QWidget* page, const char* name, const char* accessibleName) {
  auto* list = new List(page);
  list->setObjectName(QString::fromUtf8(name));
  list->setAccessibleName(QString::fromUtf8(accessibleName));
  list->setUniformItemSizes(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->hide();
  return list;
}

ClickableLabel* MakeMoveLabel(QWidget* page, const char* name, const char* text,
                              const char* accessibleName) {
  auto* label = new ClickableLabel(QString::fromUtf8(text), ClickableLabel::Kind::Button, page);
  label->setObjectName(QString::fromUtf8(name));
  label->setAccessibleName(QString::fromUtf8(accessibleName));
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Raised);
  return label;
}

// Keeps a drop-down list right below the control it serves, wherever the
// style and the group box's layout put that control.
class DropDownPlacer : public QObject {
 public:
  DropDownPlacer(QWidget* anchor, QWidget* group, QWidget* list)
      : QObject(list), anchor_(anchor), list_(list) {
    anchor->installEventFilter(this);
    group->installEventFilter(this);
    Place();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
        Place();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Place() {
    const QPoint at = anchor_->mapTo(list_->parentWidget(), QPoint(0, anchor_->height()));
    list_->move(at.x(), at.y() + 1);
  }

  QWidget* anchor_;
  QWidget* list_;
};

}  // namespace

void SetCodeBoxBackground(QLineEdit* box, unsigned bgr) {
  QPalette p = box->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Base, BgrColor(bgr));
  }
  // The disabled box of modify mode shows the code being changed: dark on
  // its grey, not the style's faint grey.
  p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
  box->setPalette(p);
}

unsigned CodeBoxBackground(const QLineEdit* box) {
  return ToBgr(box->palette().color(box->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                    QPalette::Base));
}

namespace {

void PlaceHintsAndLists(const WatchEditorControls& c) {
  // The code hint's two lines above the menu hint's one, right of the editor.
  const int top = c.group->y();
  const int hintLeft = c.group->geometry().right() + 1 + kHintGap;
  const int hintWidth = kWatchRowsRight - hintLeft;
  const int editorBottom = top + kWatchEditorHeight;
  const int menuHintHeight = c.menuHint->sizeHint().height();
  c.menuHint->setGeometry(hintLeft, editorBottom - menuHintHeight, hintWidth, menuHintHeight);
  c.codeHint->setGeometry(hintLeft, top, hintWidth,
                          std::min(CodeHintHeight(c.codeHint), c.menuHint->y() - top));

  const int stockWidth =
      c.stockList->fontMetrics().horizontalAdvance(QStringLiteral("*ST深物业A|STswya|sz000011")) + 40;
  c.stockList->resize(stockWidth, kPickListHeight);
  const int indexWidth =
      c.indexList->fontMetrics().horizontalAdvance(QStringLiteral("深-深证综指|sz399106")) + 40;
  c.indexList->resize(indexWidth, kPickListHeight);
}

}  // namespace

WatchEditorControls BuildWatchEditor(QWidget* page) {
  WatchEditorControls c;
  c.group = new QGroupBox(QString::fromUtf8(kEditorAddTitle), page);
  c.group->setObjectName(QStringLiteral("分组框_自选股"));
  UseTitleAtLeft(c.group);

  auto* rows = new QVBoxLayout(c.group);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(kWatchRowGap);
  auto* first = new QHBoxLayout;
  auto* second = new QHBoxLayout;
  first->setSpacing(kCaptionGap);
  second->setSpacing(kCaptionGap);
  rows->addLayout(first);
  rows->addLayout(second);

  c.code = MakeEdit(c.group, first, "编辑框_自选股gpdm", "股票代码:",
                    BoxWidth(c.group, QStringLiteral("sh600000")));
  SetCodeBoxBackground(c.code, kBgrWhite);
  c.abbreviation = MakeEdit(c.group, first, "编辑框_自选股pysx", "拼音缩写:",
                            BoxWidth(c.group, QStringLiteral("STswya")));
  c.indexButton = MakeWatchTabButton(c.group, QStringLiteral("按钮_分类指数"),
                                     QStringLiteral("分类指数↓"));
  // A click leaves the focus where it is, so that the index list's own
  // losing of the focus does not undo the button's toggle.
  c.indexButton->setFocusPolicy(Qt::TabFocus);
  first->addSpacing(kFieldGap - kCaptionGap);
  first->addWidget(c.indexButton);
  c.price = MakeEdit(c.group, first, "编辑框_自选股mrjg", "买入价格:", BoxWidth(c.group, 6));
  c.price->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), c.price));

  c.shares = MakeEdit(c.group, second, "编辑框_自选股mrgs", "买入股数:", BoxWidth(c.group, 7));
  c.shares->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9\\-]*")), c.shares));
  // The reason box takes what the second row leaves.
  c.reason = MakeEdit(c.group, second, "编辑框_自选股mrly", "买入理由:", 0);
  c.reason->setMaxLength(kReasonMaxLength);
  c.reason->setMinimumWidth(BoxWidth(c.reason, 12));
  c.add = MakeWatchTabButton(c.group, QStringLiteral("按钮_添加自选股"),
                             QString::fromUtf8(kEditorAddCaption));
  c.add->setFixedWidth(std::max(c.add->width(), 44));
  second->addSpacing(kFieldGap - kCaptionGap);
  second->addWidget(c.add);

  const int left = kWatchRowsLeft;
  const int top = kWatchEditorTop;
  c.group->setGeometry(left, top, c.group->sizeHint().width(), kWatchEditorHeight);

  // The move labels at the left of the strip, from the refresh row down to
  // the grid: one character a line takes that height.
  c.moveUp = MakeMoveLabel(page, "标签_自选股上移", "股\n票\n上\n移", "股票上移");
  c.moveDown = MakeMoveLabel(page, "标签_自选股下移", "股\n票\n下\n移", "股票下移");
  const int moveHeight = kWatchGridTop - kWatchRowGap - kWatchTabTop;
  c.moveUp->setGeometry(kWatchTabMargin, kWatchTabTop, kWatchMoveLabelWidth, moveHeight);
  c.moveDown->setGeometry(kWatchTabMargin + kWatchMoveLabelWidth + kWatchMoveLabelGap,
                          kWatchTabTop, kWatchMoveLabelWidth, moveHeight);

  // The hints at the right of the editor.
  c.codeHint = new QPlainTextEdit(page);
  c.codeHint->setObjectName(QStringLiteral("编辑框6"));
  c.codeHint->setPlainText(QStringLiteral("上海代码前+sh,深圳的代码前+sz\n上证指数:sh000001 深圳成指:sz399001"));
  c.codeHint->setReadOnly(true);
  c.codeHint->setFrameShape(QFrame::NoFrame);
  c.codeHint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  c.codeHint->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  c.codeHint->setAccessibleName(QStringLiteral("代码提示"));
  c.codeHint->document()->setDocumentMargin(1);
  UseHintFont(c.codeHint);
  {
    QPalette p = c.codeHint->palette();
    p.setColor(QPalette::Text, BgrColor(kBgrRed));
    p.setColor(QPalette::Base, Qt::transparent);
    c.codeHint->setPalette(p);
    c.codeHint->viewport()->setAutoFillBackground(false);
  }
  c.menuHint = new QLabel(QStringLiteral("添加股票后选中股票点击鼠标右键可以看到功能列表"), page);
  c.menuHint->setObjectName(QStringLiteral("标签_自选股提示"));
  c.menuHint->setAccessibleName(c.menuHint->text());
  UseHintFont(c.menuHint);

  // The drop-down lists below the code box and the index button, over the
  // grid while they are shown.
  c.stockList = MakePickList<QListView>(page, "列表框_股票代码", "股票列表");
  c.indexList = MakePickList<QListWidget>(page, "列表框_分类指数", "分类指数列表");
  new DropDownPlacer(c.code, c.group, c.stockList);
  new DropDownPlacer(c.indexButton, c.group, c.indexList);
  for (std::string_view item : kIndexPickList) {
    c.indexList->addItem(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
  }
  c.stockList->raise();
  c.indexList->raise();

  QWidget::setTabOrder(c.code, c.abbreviation);
  QWidget::setTabOrder(c.abbreviation, c.indexButton);
  QWidget::setTabOrder(c.indexButton, c.price);
  QWidget::setTabOrder(c.price, c.shares);
  QWidget::setTabOrder(c.shares, c.reason);
  QWidget::setTabOrder(c.reason, c.add);

  // The hints and the lists are measured and sized when the tab is first
  // opened.
  WhenFirstShown(page, [c] { PlaceHintsAndLists(c); });
  return c;
}

}  // namespace qv
