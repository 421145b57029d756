#include "infoviews/index_controller.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <optional>
#include <utility>

#include "common/text.h"
#include "infoviews/infoviews_state.h"
#include "platform/app_context.h"
#include "platform/ui_dispatch.h"
#include "platform/worker.h"
#include "ui/first_show.h"
#include "ui/main_window.h"
#include "ui/picture_view.h"

namespace qv {
namespace {

QString ToQString(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

IndexController::IndexController(AppContext& context, MainWindow& window,
                                 std::shared_ptr<InfoViewsState> state)
    : ctx_(context), state_(std::move(state)) {
  QWidget* page = window.PageByName(QString::fromUtf8(kIndexTabName));
  WhenFirstShown(page, [this, self = QPointer<IndexController>(this), page] {
    if (self) BuildTab(page);
  });
}

IndexController::~IndexController() = default;

void IndexController::BuildTab(QWidget* page) {
  controls_ = BuildIndexTab(page);
  connect(controls_.refresh, &QPushButton::clicked, this, [this] { RefreshIndexList(); });
  connect(controls_.list, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) ShowIndexChart(row);
  });
  FillList();
}

void IndexController::FillList() {
  if (!controls_.list) return;
  QStringList names;
  names.reserve(static_cast<qsizetype>(IndexList_.size()));
  for (const IndexEntry& e : IndexList_) names.append(ToQString(e.name));
  controls_.list->clear();
  controls_.list->addItems(names);
}

void IndexController::RefreshIndexList() {
  HttpClient* http = &ctx_.http;
  const std::string host = ctx_.settings.Host(kHostUpdate);
  const std::filesystem::path file = ctx_.paths.programDir / kIndexFileName;
  std::shared_ptr<InfoViewsState> state = state_;
  QPointer<IndexController> self(this);
  StartWorker([http, host, file, state, self] {
    std::optional<IndexList> list;
    {
      std::lock_guard lock(state->index.refreshLock);
      // A failed or invalid download leaves the file alone; it is loaded
      // again either way.
      DownloadIndexFile(*http, host, file);
      list = LoadIndexFile(file);
    }
    // No file: the list keeps what it holds.
    if (!list) return;
    PostToUi(self, [self, list = std::move(*list)] {
      if (self) self->ShowIndexList(list);
    });
  });
}

void IndexController::ShowIndexList(IndexList list) {
  IndexList_ = std::move(list);
  ++listGeneration_;
  FillList();
}

void IndexController::ShowIndexChart(int k) {
  if (k < 0 || k >= static_cast<int>(IndexList_.size())) return;
  const IndexEntry& entry = IndexList_[static_cast<std::size_t>(k)];
  if (controls_.note) controls_.note->setText(ToQString(entry.note));

  HttpClient* http = &ctx_.http;
  const std::string url = entry.imageUrl;
  const QSize box = controls_.picture ? controls_.picture->size() : QSize();
  const std::uint64_t request = ++chartRequest_;
  const std::uint64_t generation = listGeneration_;
  QPointer<IndexController> self(this);
  StartWorker([http, url, box, request, generation, k, self] {
    // Only web addresses are fetched; anything else shows no picture.
    const std::string bytes = IsWebAddress(url) ? http->Get(url) : std::string();
    const QImage picture = DecodePicture(bytes, box);
    PostToUi(self, [self, picture, request, generation, k] {
      if (!self || request != self->chartRequest_ || generation != self->listGeneration_) return;
      if (!self->controls_.list || self->controls_.list->currentRow() != k) return;
      ShowPicture(self->controls_.picture, picture);
    });
  });
}

}  // namespace qv
