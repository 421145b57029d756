#include "launcher/launcher_tab.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <algorithm>
#include <initializer_list>

#include "ui/clickable_label.h"
#include "ui/first_show.h"
#include "ui/main_window.h"

namespace qv {
namespace {

constexpr int kMargin = 6;
constexpr int kGap = 8;
constexpr int kRowGap = 4;
constexpr int kViewWidthFromWindow = -34;
// The view's top before the row and the help are measured; their usual
// height at the default font.
constexpr int kListTop = 84;
constexpr QSize kIconSize{32, 32};
constexpr QSize kCellSize{96, 76};
constexpr int kViewMargin = 6;

constexpr const char* kHelpText =
    "点击添加应用程序,可以将自己经常用的程序添加进来，方便自己快捷使用。(支持批量将外部桌面图标用鼠标直接拖进来)\n"
    "添加成功后“双击图标”可以“运行程序”，“鼠标右键”可以“删除”和“更名”";

ClickableLabel* MakeMoveLabel(QWidget* page, const char* name, const char* text) {
  auto* label = new ClickableLabel(QString::fromUtf8(text), ClickableLabel::Kind::Button, page);
  label->setObjectName(QString::fromUtf8(name));
  label->setAccessibleName(label->text());
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Raised);
  label->setMargin(3);
  return label;
}

QPixmap DrawProgramPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal u = size / 32.0;
  const QRectF frame(2 * u, 4 * u, 28 * u, 24 * u);
  QPainterPath outline;
  outline.addRoundedRect(frame, 2.5 * u, 2.5 * u);
  p.fillPath(outline, QColor(0xf4, 0xf6, 0xf9));
  p.save();
  p.setClipPath(outline);
  p.fillRect(QRectF(frame.left(), frame.top(), frame.width(), 6 * u), QColor(0x2f, 0x6f, 0xb5));
  p.restore();
  p.setPen(QPen(QColor(0x3a, 0x4a, 0x5c), std::max(1.0, u)));
  p.drawPath(outline);
  // Three dots of the title bar, and lines of content.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF((24.5 - 3.2 * i) * u, 7 * u), 1.1 * u, 1.1 * u);
  p.setBrush(QColor(0x9a, 0xa8, 0xb8));
  for (int i = 0; i < 3; ++i) {
    p.drawRoundedRect(QRectF(6 * u, (14 + 4.5 * i) * u, (i == 2 ? 12 : 20) * u, 2 * u), u, u);
  }
  return pixmap;
}

// The icon view, with a margin so that the first row of icons does not
// touch the frame.
class LauncherIconView : public QListWidget {
 public:
  explicit LauncherIconView(QWidget* parent) : QListWidget(parent) {
    setViewportMargins(kViewMargin, kViewMargin, 0, 0);
  }
};

}  // namespace

QWidget* CaptionDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  emit editBegun(index.row());
  return editor;
}

QIcon DefaultProgramIcon() {
  static const QIcon icon = [] {
    QIcon i;
    i.addPixmap(DrawProgramPixmap(32));
    i.addPixmap(DrawProgramPixmap(16));
    return i;
  }();
  return icon;
}

LauncherTabControls BuildLauncherTab(QWidget* page, QWidget* window) {
  LauncherTabControls c;
  c.browse = new QPushButton(QStringLiteral("添加应用程序"), page);
  c.browse->setObjectName(QStringLiteral("按钮_浏览文件"));
  c.forward = MakeMoveLabel(page, "标签_前移", "<-程序前移");
  c.back = MakeMoveLabel(page, "标签_后移", "程序后移->");

  c.help = new QLabel(QString::fromUtf8(kHelpText), page);
  c.help->setObjectName(QStringLiteral("标签_我的软件说明"));
  c.help->setAccessibleName(c.help->text());
  c.help->setWordWrap(true);

  c.list = new LauncherIconView(page);
  c.list->setObjectName(QStringLiteral("超级列表框_桌面"));
  c.list->setAccessibleName(QString::fromUtf8(kLauncherTabName));
  c.list->setViewMode(QListView::IconMode);
  c.list->setIconSize(kIconSize);
  c.list->setGridSize(kCellSize);
  c.list->setMovement(QListView::Static);  // positions are the list's order
  c.list->setResizeMode(QListView::Adjust);
  c.list->setWrapping(true);
  c.list->setWordWrap(true);
  c.list->setTextElideMode(Qt::ElideMiddle);
  c.list->setSelectionMode(QAbstractItemView::SingleSelection);
  c.list->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  c.list->setDragDropMode(QAbstractItemView::NoDragDrop);
  c.list->setContextMenuPolicy(Qt::CustomContextMenu);
  c.captions = new CaptionDelegate(c.list);
  c.list->setItemDelegate(c.captions);
  c.list->move(kMargin, kListTop);

  c.menu = new QMenu(window);
  c.menu->setObjectName(QStringLiteral("我的桌面"));
  c.menu->setAccessibleName(c.menu->objectName());
  c.run = c.menu->addAction(QStringLiteral("运行"));
  c.menu->addSeparator();
  c.rename = c.menu->addAction(QStringLiteral("重命名"));
  c.remove = c.menu->addAction(QStringLiteral("删除"));
  c.openFolder = c.menu->addAction(QStringLiteral("进入目录"));
  c.menu->addSeparator();
  c.moveForward = c.menu->addAction(QStringLiteral("前移"));
  c.moveBack = c.menu->addAction(QStringLiteral("后移"));

  // The row's widths and the help's height are measured when the tab is
  // first opened.
  const int helpWidth = kMainWindowDesignRect.width() + kViewWidthFromWindow;
  WhenFirstShown(page, [c, helpWidth] {
    int rowHeight = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{c.browse, c.forward, c.back}) {
      rowHeight = std::max(rowHeight, w->sizeHint().height());
    }
    int x = kMargin;
    for (QWidget* w : std::initializer_list<QWidget*>{c.browse, c.forward, c.back}) {
      const int width = w->sizeHint().width() + (w == c.browse ? 0 : 12);
      w->setGeometry(x, kMargin, width, rowHeight);
      x += width + kGap;
    }
    const int helpTop = kMargin + rowHeight + kRowGap;
    c.help->setGeometry(kMargin, helpTop, helpWidth, c.help->heightForWidth(helpWidth));
    c.list->move(kMargin, std::max(kListTop, c.help->geometry().bottom() + 1 + kRowGap));
  });
  return c;
}

}  // namespace qv
