#include "infoviews/news_controller.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "common/settings.h"
#include "common/text.h"
#include "infoviews/infoviews_state.h"
#include "platform/app_context.h"
#include "platform/dialogs.h"
#include "platform/http_client.h"
#include "platform/shell_services.h"
#include "platform/ui_dispatch.h"
#include "platform/window_timer.h"
#include "platform/worker.h"
#include "watchlist/watch_selection.h"
#include "watchlist/watch_state.h"

namespace qv {
namespace {

QString ToQString(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Clears the flag when the worker ends, however it ends.
struct BusyRelease {
  std::shared_ptr<InfoViewsState> state;
  ~BusyRelease() { state->news.NewsBusy = false; }
};

}  // namespace

NewsController::NewsController(AppContext& context, QWidget* owner, QCheckBox* box,
                               std::shared_ptr<InfoViewsState> state,
                               std::shared_ptr<WatchListState> watch,
                               std::shared_ptr<SelectedCodeHolder> selectedCode)
    : StockWindowController(context, owner, box, std::move(watch), std::move(selectedCode)),
      state_(std::move(state)) {}

QWidget* NewsController::CreateWindow(QWidget* owner) {
  auto* w = new NewsWindow(owner);
  connect(w, &NewsWindow::closing, this, [this] { OnWindowClosing(); });
  connect(w->ReadButton(), &QPushButton::clicked, this, [this] {
    if (!state_->news.NewsBusy) FetchNews();
  });
  connect(w->List(), &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { OpenItem(item); });
  w->WatchTimer()->SetHandler([this] { OnWatchTick(); });
  return w;
}

void NewsController::OnWindowClosing() {
  ForgetWindow();
  state_->news.LastNewsCode.clear();
}

void NewsController::OnWatchTick() {
  if (!Window()) return;
  WatchTick(Window()->WatchTimer(), state_->news.NewsBusy, state_->news.LastNewsCode,
            [this] { FetchNews(); });
}

void NewsController::FetchNews() {
  NewsWindow* shown = Window();
  if (!shown) return;
  bool idle = false;
  if (!state_->news.NewsBusy.compare_exchange_strong(idle, true)) return;

  const std::string code = selectedCode_->Get();
  const std::string url = "http://" + ctx_.settings.Host(kHostNewsFeed) +
                          NewsFeedPath(NewsFeedKey(code), shown->CountBox()->text().toStdString());
  HttpClient* http = &ctx_.http;
  QPointer<NewsController> self(this);
  QPointer<NewsWindow> window(shown);
  std::shared_ptr<InfoViewsState> state = state_;
  StartWorker([http, url, code, self, window, state] {
    BusyRelease release{state};
    const std::string body = http->Get(url);
    // An empty answer leaves the list as it is.
    if (body.empty()) return;
    std::vector<NewsRow> rows = ParseNewsFeed(body);
    PostToUi(window, [self, window, code, rows = std::move(rows)] {
      if (self && window && self->Window() == window) self->ShowNews(code, rows);
    });
  });
}

void NewsController::ShowNews(const std::string& code, const std::vector<NewsRow>& rows) {
  // A list for a stock no longer selected is dropped; the next tick fetches
  // the selected one.
  if (!Window() || code != selectedCode_->Get()) return;
  QTreeWidget* list = Window()->List();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.size()));
  int number = 0;
  for (const NewsRow& row : rows) {
    auto* item = new QTreeWidgetItem;
    item->setText(kNewsColumnNumber, QString::number(++number));
    item->setText(kNewsColumnDate, ToQString(row.date));
    item->setText(kNewsColumnTitle, ToQString(row.title));
    item->setText(kNewsColumnUrl, ToQString(row.link));
    items.append(item);
  }
  list->setUpdatesEnabled(false);
  list->clear();
  list->addTopLevelItems(items);
  list->setUpdatesEnabled(true);
}

void NewsController::OpenItem(QTreeWidgetItem* item) {
  if (!item) return;
  const QString url = item->text(kNewsColumnUrl).trimmed();
  // Only web addresses from the feed go to the browser.
  if (IsWebAddress(url.toStdString())) ctx_.shell.OpenUrl(url);
}

}  // namespace qv
