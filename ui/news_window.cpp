#include "ui/news_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "platform/window_timer.h"
#include "ui/app_icon.h"
#include "ui/clickable_label.h"

namespace qv {
namespace {

constexpr int kWidth = 468;
constexpr int kHeight = 531;
constexpr int kMargin = 8;

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QString::fromUtf8(name));
  return label;
}

}  // namespace

NewsWindow::NewsWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(QStringLiteral("NewsWindow"));
  setWindowTitle(QString::fromUtf8(kNewsWindowTitle));
  setWindowIcon(AppIcon());
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kWidth, kHeight);

  QLabel* countCaption = MakeLabel(this, "标签2", "显示最近个股资讯条数：");
  count_ = new QLineEdit(QStringLiteral("50"), this);
  count_->setObjectName(QStringLiteral("编辑框_资讯条数"));
  count_->setAccessibleName(countCaption->text());
  countCaption->setBuddy(count_);
  read_ = new QPushButton(QStringLiteral("读取资讯"), this);
  read_->setObjectName(QStringLiteral("按钮_读取资讯"));
  QLabel* hint = MakeLabel(this, "标签3", "鼠标双击下面个股资讯可以查看具体内容");
  frame_ = new QGroupBox(this);
  frame_->setObjectName(QStringLiteral("分组框2"));
  list_ = new QTreeWidget(frame_);
  list_->setObjectName(QStringLiteral("超级列表框1"));
  list_->setAccessibleName(QStringLiteral("个股资讯"));
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setTextElideMode(Qt::ElideNone);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setHeaderLabels({QStringLiteral("序"), QStringLiteral("日期"),
                          QStringLiteral("资讯内容标题"), QStringLiteral("url")});
  list_->header()->setStretchLastSection(false);
  list_->setColumnWidth(kNewsColumnNumber, 30);
  // The design width, or what a full date needs at this font.
  list_->setColumnWidth(kNewsColumnDate,
                        std::max(75, list_->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 14));
  list_->setColumnWidth(kNewsColumnTitle, 500);
  list_->setColumnHidden(kNewsColumnUrl, true);
  link_ = new ClickableLabel(QStringLiteral("url"), ClickableLabel::Kind::Hyperlink, this);
  link_->setObjectName(QStringLiteral("超级链接框_zxurl"));
  link_->hide();  // only the handler uses it
  QLabel* note = MakeLabel(this, "标签1", "以上数据由程序自动采集于各大财经门户网站（最新最全数据聚集）");
  timer_ = new WindowTimer(QStringLiteral("时钟1"), this);

  // One row of the count, its box and the button; the hint; the list; the note.
  const int rowHeight = std::max({count_->sizeHint().height(), read_->sizeHint().height(),
                                  countCaption->sizeHint().height()});
  int x = kMargin;
  countCaption->setGeometry(x, kMargin, countCaption->sizeHint().width(), rowHeight);
  x += countCaption->width() + 4;
  count_->setGeometry(x, kMargin, 48, rowHeight);
  x += count_->width() + 8;
  read_->setGeometry(x, kMargin, std::max(read_->sizeHint().width(), 80), rowHeight);
  int y = kMargin + rowHeight + 6;
  hint->setGeometry(kMargin, y, kWidth - 2 * kMargin, hint->sizeHint().height());
  y += hint->height() + 4;
  const int noteHeight = note->sizeHint().height();
  const int frameBottom = kHeight - kMargin - noteHeight - 6;
  frame_->setGeometry(kMargin, y, kWidth - 2 * kMargin, frameBottom - y);
  list_->setGeometry(4, 4, frame_->width() - 8, frame_->height() - 8);
  note->setGeometry(kMargin, kHeight - kMargin - noteHeight, kWidth - 2 * kMargin, noteHeight);

  // Design period; the handler is set by the news controller.
  timer_->SetPeriod(300);
}

NewsWindow::~NewsWindow() = default;

void NewsWindow::closeEvent(QCloseEvent* event) {
  timer_->SetPeriod(0);
  emit closing();
  event->accept();
}

}  // namespace qv
