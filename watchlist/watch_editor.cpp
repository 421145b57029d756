#include "watchlist/watch_editor.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "market/directory.h"
#include "ui/bgr_color.h"
#include "ui/clickable_label.h"
#include "watchlist/watch_grid.h"
#include "watchlist/watch_tab.h"

namespace qv {
namespace {

constexpr int kGap = 6;
constexpr int kHintGap = 8;
constexpr int kMoveLabelWidth = 22;
constexpr int kMoveLabelGap = 4;
constexpr int kPickListHeight = 220;

QLineEdit* MakeEdit(QWidget* parent, QBoxLayout* row, const char* name, const char* caption,
                    int chars) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setAccessibleName(label->text());
  label->setBuddy(box);
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 12);
  row->addWidget(label);
  row->addWidget(box);
  return box;
}

// Hints beside the editor are set one point smaller.
void UseHintFont(QWidget* w) {
  QFont f = w->font();
  if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() - 1);
  else if (f.pixelSize() > 0) f.setPixelSize(f.pixelSize() - 1);
  w->setFont(f);
}

QListWidget* MakePickList(QWidget* page, const char* name, const char* accessibleName) {
  auto* list = new QListWidget(page);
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
  box->setPalette(p);
}

unsigned CodeBoxBackground(const QLineEdit* box) {
  return ToBgr(box->palette().color(box->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                    QPalette::Base));
}

WatchEditorControls BuildWatchEditor(QWidget* page, WatchGrid* grid, GridPlacement& placement) {
  WatchEditorControls c;
  c.group = new QGroupBox(QString::fromUtf8(kEditorAddTitle), page);
  c.group->setObjectName(QStringLiteral("分组框_自选股"));

  auto* rows = new QVBoxLayout(c.group);
  rows->setContentsMargins(kGap, 2, kGap, kGap);
  rows->setSpacing(4);
  auto* first = new QHBoxLayout;
  auto* second = new QHBoxLayout;
  first->setSpacing(kGap);
  second->setSpacing(kGap);
  rows->addLayout(first);
  rows->addLayout(second);

  c.code = MakeEdit(c.group, first, "编辑框_自选股gpdm", "股票代码:", 9);
  SetCodeBoxBackground(c.code, kBgrWhite);
  c.abbreviation = MakeEdit(c.group, first, "编辑框_自选股pysx", "拼音缩写:", 8);
  c.indexButton = new QPushButton(QStringLiteral("分类指数↓"), c.group);
  c.indexButton->setObjectName(QStringLiteral("按钮_分类指数"));
  // A click leaves the focus where it is, so that the index list's own
  // losing of the focus does not undo the button's toggle.
  c.indexButton->setFocusPolicy(Qt::TabFocus);
  first->addWidget(c.indexButton);

  c.price = MakeEdit(c.group, first, "编辑框_自选股mrjg", "买入价格:", 8);
  c.price->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), c.price));
  c.shares = MakeEdit(c.group, second, "编辑框_自选股mrgs", "买入股数:", 9);
  c.shares->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9\\-]*")), c.shares));
  c.reason = MakeEdit(c.group, second, "编辑框_自选股mrly", "买入理由:", 21);
  c.reason->setMaxLength(kReasonMaxLength);
  c.add = new QPushButton(QString::fromUtf8(kEditorAddCaption), c.group);
  c.add->setObjectName(QStringLiteral("按钮_添加自选股"));
  second->addWidget(c.add);

  // The move labels first, at the left above the grid; then the editor.
  const int left = kWatchTabMargin;
  const int top = kWatchTabEditorTop;
  c.moveUp = MakeMoveLabel(page, "标签_自选股上移", "股\n票\n上\n移", "股票上移");
  c.moveDown = MakeMoveLabel(page, "标签_自选股下移", "股\n票\n下\n移", "股票下移");
  c.group->adjustSize();
  const int editorHeight = c.group->sizeHint().height();
  const int moveTop = top + c.group->contentsRect().top() / 2;
  const int moveHeight = std::max(c.moveUp->sizeHint().height() + 4, top + editorHeight - moveTop);
  c.moveUp->setGeometry(left, moveTop, kMoveLabelWidth, moveHeight);
  c.moveDown->setGeometry(left + kMoveLabelWidth + kMoveLabelGap, moveTop, kMoveLabelWidth,
                          moveHeight);
  const int groupLeft = c.moveDown->geometry().right() + 1 + kGap;
  c.group->setGeometry(groupLeft, top, c.group->sizeHint().width(), editorHeight);
  const int editorBottom = std::max(c.group->geometry().bottom(), c.moveUp->geometry().bottom());

  // The hints beside the editor, one above the other.
  const int hintLeft = c.group->geometry().right() + 1 + kHintGap;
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
  c.menuHint->setWordWrap(true);
  UseHintFont(c.menuHint);
  // As far as the grid's right edge.
  const int hintWidth = std::max(120, grid->geometry().right() - hintLeft);

  const int menuHintHeight = c.menuHint->heightForWidth(hintWidth);
  const int codeHintHeight = std::max(1, c.group->height() - menuHintHeight - 2);
  c.codeHint->setGeometry(hintLeft, top + 4, hintWidth, codeHintHeight - 4);
  c.menuHint->setGeometry(hintLeft, editorBottom + 1 - menuHintHeight, hintWidth, menuHintHeight);

  // The grid below, as wide as before.
  const int gridTop = editorBottom + 1 + 4;
  placement.x = grid->x();
  placement.y = gridTop;
  placement.narrower = 0;
  placement.shorter = gridTop - grid->y();
  grid->move(grid->x(), gridTop);

  // The drop-down lists below the code box and the index button, over the
  // grid while they are shown.
  c.stockList = MakePickList(page, "列表框_股票代码", "股票列表");
  c.indexList = MakePickList(page, "列表框_分类指数", "分类指数列表");
  const int stockWidth = c.stockList->fontMetrics().horizontalAdvance(QStringLiteral("*ST深物业A|STswya|sz000011")) + 40;
  c.stockList->resize(stockWidth, kPickListHeight);
  new DropDownPlacer(c.code, c.group, c.stockList);
  const int indexWidth = c.indexList->fontMetrics().horizontalAdvance(QStringLiteral("深-深证综指|sz399106")) + 40;
  c.indexList->resize(indexWidth, kPickListHeight);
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
  return c;
}

}  // namespace qv
