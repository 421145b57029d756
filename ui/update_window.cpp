#include "ui/update_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/window_timer.h"
#include "ui/app_icon.h"

namespace qv {
namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromUtf8(name));
  return label;
}

// Swallows every event of the list view's header: the columns keep their
// widths and the host column stays hidden.
class HeaderBlocker : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::HoverMove:
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

UpdateWindow::UpdateWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("在线升级"));
  setWindowTitle(QStringLiteral("在线升级…"));
  setWindowIcon(AppIcon());
  setFixedSize(kUpdateWindowWidth, kUpdateWindowHeight);
  setAttribute(Qt::WA_DeleteOnClose);

  constexpr int kLeft = 6;
  constexpr int kWidth = kUpdateWindowWidth - 2 * kLeft;

  description_ = MakeLabel(this, "标签1");
  description_->setWordWrap(true);
  description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  description_->setGeometry(kLeft, 6, kWidth, 64);

  group_ = new QGroupBox(QStringLiteral("选择1个下载镜像站点(速度值越小越快)"), this);
  group_->setObjectName(QStringLiteral("分组框1"));
  group_->setGeometry(kLeft, 74, kWidth, 130);
  mirrors_ = new QTreeWidget(group_);
  mirrors_->setObjectName(QStringLiteral("超级列表框1"));
  mirrors_->setGeometry(6, 20, kWidth - 12, 104);
  mirrors_->setRootIsDecorated(false);
  mirrors_->setUniformRowHeights(true);
  mirrors_->setSelectionMode(QAbstractItemView::SingleSelection);
  mirrors_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mirrors_->setHeaderLabels({QStringLiteral("升级服务器列表"), QStringLiteral("服务器地址"),
                             QStringLiteral("速度(ms)")});
  QHeaderView* header = mirrors_->header();
  header->setMinimumSectionSize(0);
  header->setStretchLastSection(false);
  header->setSectionsMovable(false);
  header->setSectionsClickable(false);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->resizeSection(0, 150);
  header->resizeSection(1, 0);
  header->resizeSection(2, 60);
  header->viewport()->installEventFilter(new HeaderBlocker(header));

  status_ = MakeLabel(this, "标签_信息");
  status_->setWordWrap(true);
  status_->setGeometry(kLeft, 208, kWidth, 34);

  start_ = new QPushButton(QStringLiteral("点击->开始升级"), this);
  start_->setObjectName(QStringLiteral("超级按钮_接收"));
  start_->setEnabled(false);
  start_->setGeometry(kLeft, 244, 150, 26);
  exit_ = new QPushButton(QStringLiteral("退出"), this);
  exit_->setObjectName(QStringLiteral("按钮1"));
  exit_->setGeometry(kLeft + kWidth - 80, 244, 80, 26);

  sizes_ = MakeLabel(this, "标签3");
  sizes_->setGeometry(kLeft, 272, kWidth, 16);
  percent_ = MakeLabel(this, "标签", QStringLiteral("等候指令……"));
  percent_->setGeometry(kLeft, 290, 100, 16);
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("进度条"));
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  progress_->setGeometry(kLeft + 104, 291, kWidth - 104, 14);
  speed_ = MakeLabel(this, "标签2");
  speed_->setGeometry(kLeft, 308, kWidth, 16);

  timer_ = new WindowTimer(QStringLiteral("时钟"), this);
}

void UpdateWindow::closeEvent(QCloseEvent* event) {
  if (!closeAllowed_) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace qv
