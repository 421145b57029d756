#include "infoviews/index_tab.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace qv {
namespace {

constexpr int kMargin = 10;
constexpr int kGap = 8;
constexpr int kListWidth = 220;

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QString::fromUtf8(name));
  return label;
}

// Places the controls again whenever the page changes its size.
class PageResizeFilter : public QObject {
 public:
  PageResizeFilter(QWidget* page, IndexTabControls controls) : QObject(page), c_(controls) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == parent()) {
      const auto* page = static_cast<QWidget*>(watched);
      PlaceIndexTab(c_, page->width(), page->height());
    }
    return false;
  }

 private:
  IndexTabControls c_;
};

}  // namespace

IndexTabControls BuildIndexTab(QWidget* page) {
  IndexTabControls c;
  c.heading = MakeLabel(page, "标签101", "【国际相关指数】");
  QFont bold = c.heading->font();
  bold.setBold(true);
  c.heading->setFont(bold);
  c.intro = MakeLabel(page, "标签102",
                      "随着全球经济一体化，国际股市，国际油价，外汇汇率等的走势对中国股市影响越来越"
                      "大，所以从现在开始你应该关注国际相关指数行情的走势，每天沪深股市开盘前，看看"
                      "国际行情的走势应该成为你的习惯~");
  c.intro->setWordWrap(true);
  c.refresh = new QPushButton(QStringLiteral("刷新列表"), page);
  c.refresh->setObjectName(QStringLiteral("按钮_刷新列表"));
  c.listFrame = new QGroupBox(QStringLiteral("指数列表"), page);
  c.listFrame->setObjectName(QStringLiteral("分组框34"));
  c.list = new QListWidget(c.listFrame);
  c.list->setObjectName(QStringLiteral("列表框_相关指数"));
  c.list->setAccessibleName(QStringLiteral("指数列表"));
  c.picture = MakeLabel(page, "图片框_相关指数", "");
  c.picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  c.picture->setAccessibleName(QStringLiteral("指数走势图"));
  c.noteCaption = MakeLabel(page, "标签103", "注：");
  c.note = MakeLabel(page, "标签_相关指数", "");
  c.note->setWordWrap(true);
  c.note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  c.noteCaption->setBuddy(c.note);

  for (QWidget* w : {static_cast<QWidget*>(c.heading), static_cast<QWidget*>(c.intro),
                     static_cast<QWidget*>(c.refresh), static_cast<QWidget*>(c.listFrame),
                     static_cast<QWidget*>(c.picture), static_cast<QWidget*>(c.noteCaption),
                     static_cast<QWidget*>(c.note)}) {
    w->show();
  }
  PlaceIndexTab(c, page->width(), page->height());
  page->installEventFilter(new PageResizeFilter(page, c));
  return c;
}

void PlaceIndexTab(const IndexTabControls& c, int pageWidth, int pageHeight) {
  const int width = std::max(pageWidth, 600);
  const int height = std::max(pageHeight, 400);
  int y = kMargin;
  c.heading->setGeometry(kMargin, y, width - 2 * kMargin, c.heading->sizeHint().height());
  y += c.heading->height() + 4;
  const int introWidth = width - 2 * kMargin;
  c.intro->setGeometry(kMargin, y, introWidth, c.intro->heightForWidth(introWidth));
  y += c.intro->height() + kGap;
  const QSize button = c.refresh->sizeHint();
  c.refresh->setGeometry(kMargin, y, std::max(button.width(), 90), button.height());
  y += c.refresh->height() + kGap;

  const int bottom = height - kMargin;
  c.listFrame->setGeometry(kMargin, y, kListWidth, bottom - y);
  const int titleRoom = c.listFrame->fontMetrics().height() + 6;
  c.list->setGeometry(6, titleRoom, kListWidth - 12, c.listFrame->height() - titleRoom - 6);

  const int left = kMargin + kListWidth + kGap + 4;
  const int right = width - kMargin;
  const int noteHeight = 3 * c.note->fontMetrics().lineSpacing() + 4;
  const int captionWidth = c.noteCaption->sizeHint().width();
  const int noteTop = bottom - noteHeight;
  c.picture->setGeometry(left, y + titleRoom, right - left, noteTop - kGap - y - titleRoom);
  c.noteCaption->setGeometry(left, noteTop, captionWidth, c.noteCaption->sizeHint().height());
  c.note->setGeometry(left + captionWidth + 2, noteTop, right - left - captionWidth - 2, noteHeight);
}

}  // namespace qv
