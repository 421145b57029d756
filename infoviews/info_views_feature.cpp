#include "infoviews/info_views_feature.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QTabWidget>
#include <algorithm>

#include "infoviews/chart_controller.h"
#include "infoviews/index_controller.h"
#include "infoviews/infoviews_state.h"
#include "infoviews/news_controller.h"
#include "ui/main_window.h"
#include "watchlist/stock_menu.h"
#include "watchlist/watch_edit_feature.h"
#include "watchlist/watch_ordering.h"
#include "watchlist/watch_tab.h"

namespace qv {
namespace {

constexpr int kRightMargin = 8;

QCheckBox* MakeBox(QWidget* parent, const char* name, const char* text) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->setObjectName(QString::fromUtf8(name));
  box->hide();
  return box;
}

}  // namespace

InfoViewsFeature::InfoViewsFeature(AppContext& context, MainWindow& window,
                                   std::shared_ptr<InfoViewsState> state,
                                   std::shared_ptr<WatchListState> watch,
                                   WatchEditFeature& watchEditing)
    : window_(window),
      newsBox_(MakeBox(&window, "选择框_显示资讯", "显示个股资讯")),
      chartBox_(MakeBox(&window, "选择框_分时K线", "显示分时和K线")),
      indices_(std::make_unique<IndexController>(context, window, state)) {
  std::shared_ptr<SelectedCodeHolder> selected = watchEditing.Ordering().SelectedCodeShared();
  news_ = std::make_unique<NewsController>(context, &window, newsBox_, state, watch, selected);
  charts_ = std::make_unique<ChartController>(context, &window, chartBox_, state, watch, selected);

  QAction* chartItem = watchEditing.Menu().Action(StockMenuItem::Chart);
  chartItem->setEnabled(true);
  ChartController* charts = charts_.get();
  connect(chartItem, &QAction::triggered, charts, [charts] { charts->ShowFromMenu(); });

  connect(window.Tabs(), &QTabWidget::currentChanged, this, [this] { ShowBoxesWithTab(); });
  window.installEventFilter(this);
  ShowBoxesWithTab();
}

InfoViewsFeature::~InfoViewsFeature() {
  window_.removeEventFilter(this);
  charts_.reset();
  news_.reset();
  indices_.reset();
}

void InfoViewsFeature::ShowBoxesWithTab() {
  const bool watchTab =
      window_.Tabs()->currentIndex() == window_.FindTabByName(QString::fromUtf8(kWatchTabName));
  // Measured and placed when first shown.
  if (watchTab && !boxesPlaced_) {
    boxesPlaced_ = true;
    PlaceBoxes();
  }
  newsBox_->setVisible(watchTab);
  chartBox_->setVisible(watchTab);
}

void InfoViewsFeature::PlaceBoxes() {
  // The two rows of the window strip: the version label's and the share
  // link's; each box at the right end of its row.
  const QWidget* row1 = window_.findChild<QWidget*>(QStringLiteral("标签_版本"));
  const QWidget* row2 = window_.findChild<QWidget*>(QStringLiteral("编辑框2"));
  if (!row1 || !row2) return;
  for (auto [box, row] : {std::pair{newsBox_, row1}, std::pair{chartBox_, row2}}) {
    const QSize hint = box->sizeHint();
    box->setGeometry(window_.width() - kRightMargin - hint.width(),
                     row->y() + (row->height() - hint.height()) / 2, hint.width(), hint.height());
  }
}

bool InfoViewsFeature::eventFilter(QObject* watched, QEvent* event) {
  // After the window has moved its strip for the new size.
  if (watched == &window_ && event->type() == QEvent::Resize && boxesPlaced_) {
    QMetaObject::invokeMethod(this, [this] { PlaceBoxes(); }, Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qv
