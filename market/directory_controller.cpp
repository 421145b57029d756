#include "market/directory_controller.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <exception>

#include "platform/app_context.h"
#include "market/pick_list_model.h"
#include "platform/ui_dispatch.h"
#include "platform/worker.h"

namespace qv {
namespace {

QString ToQString(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool HasFocusWithin(const QWidget* w) {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == w || w->isAncestorOf(focus));
}

}  // namespace

DirectoryController::DirectoryController(AppContext& context, DirectoryControls controls)
    : ctx_(context), controls_(controls), stockRows_(new PickListModel(controls.stockList)) {
  controls_.stockList->setModel(stockRows_);
  Connect();
}

DirectoryController::~DirectoryController() = default;

void DirectoryController::Connect() {
  connect(controls_.code, &QLineEdit::textChanged, this, [this] { SearchByCode(); });
  connect(controls_.abbreviation, &QLineEdit::textChanged, this,
          [this] { SearchByAbbreviation(); });
  connect(controls_.stockList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!filling_ && current.row() >= 0) PickStock();
          });
  connect(controls_.stockList, &QAbstractItemView::clicked, this, [this] { PickStock(); });
  connect(controls_.indexList, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) PickIndex();
  });
  connect(controls_.indexList, &QListWidget::itemClicked, this, [this] { PickIndex(); });
  connect(controls_.indexButton, &QPushButton::clicked, this, [this] { ToggleIndexList(); });
  for (QObject* o : {static_cast<QObject*>(controls_.code),
                     static_cast<QObject*>(controls_.abbreviation),
                     static_cast<QObject*>(controls_.stockList),
                     static_cast<QObject*>(controls_.indexList)}) {
    o->installEventFilter(this);
  }
}

// ---- loading ----

void DirectoryController::LoadDirectory() {
  ShowDirectory(qv::LoadDirectory(ctx_.paths.directoryFile));
}

void DirectoryController::ShowDirectory(DirectorySnapshot directory) {
  store_.Replace(std::move(directory));
  FillStockList(store_.Current());
}

void DirectoryController::StartDownload() {
  HttpClient* http = &ctx_.http;
  const std::string host = ctx_.settings.Host(kHostUpdate);
  const std::filesystem::path file = ctx_.paths.directoryFile;
  QPointer<DirectoryController> self(this);
  StartWorker([http, host, file, self] {
    DirectorySnapshot directory;
    try {
      directory = qv::DownloadDirectory(*http, host, file);
    } catch (const std::exception&) {
      directory = qv::LoadDirectory(file);
    }
    PostToUi(self, [self, directory] {
      if (self) self->ShowDirectory(directory);
    });
  });
}

// ---- searches and picks ----

void DirectoryController::FillStockList(DirectorySnapshot directory) {
  filling_ = true;
  stockRows_->ShowDirectory(std::move(directory));
  filling_ = false;
}

void DirectoryController::FillStockList(std::vector<std::string> items) {
  filling_ = true;
  stockRows_->ShowItems(std::move(items));
  filling_ = false;
}

void DirectoryController::SearchByCode() {
  if (PickGuard == 1) return;
  DirectorySnapshot directory = store_.Current();
  FillStockList(qv::SearchByCode(*directory, controls_.code->text().toStdString()));
}

void DirectoryController::SearchByAbbreviation() {
  DirectorySnapshot directory = store_.Current();
  FillStockList(qv::SearchByAbbreviation(*directory, controls_.abbreviation->text().toStdString()));
}

void DirectoryController::PickStock() {
  PickGuard = 1;
  const QModelIndex current = controls_.stockList->currentIndex();
  controls_.code->setText(ToQString(PickedStockCode(stockRows_->Text(current.row()))));
  PickGuard = 0;
}

void DirectoryController::PickIndex() {
  PickGuard = 1;
  const QListWidgetItem* item = controls_.indexList->currentItem();
  const std::string text = item ? item->text().toStdString() : std::string();
  controls_.code->setText(ToQString(PickedIndexCode(text)));
  PickGuard = 0;
}

// ---- showing and hiding the lists ----

void DirectoryController::ShowStockList() {
  controls_.stockList->show();
  controls_.stockList->raise();
  controls_.indexList->hide();
}

void DirectoryController::ToggleIndexList() {
  const bool wasShown = controls_.indexList->isVisible();
  // A list that has the focus hands it to the button first, so that its
  // losing of the focus happens now and not after the toggle.
  if (HasFocusWithin(controls_.stockList) || HasFocusWithin(controls_.indexList)) {
    controls_.indexButton->setFocus(Qt::OtherFocusReason);
  }
  controls_.stockList->hide();
  controls_.indexList->setVisible(!wasShown);
  if (!wasShown) controls_.indexList->raise();
}

void DirectoryController::HidePickLists() {
  controls_.stockList->hide();
  controls_.indexList->hide();
}

void DirectoryController::OnDownArrow() {
  QListView* list = controls_.stockList;
  // The list has to be shown to take the focus.
  if (!list->isVisible()) ShowStockList();
  list->setFocus(Qt::OtherFocusReason);
  if (stockRows_->rowCount() > 0) {
    filling_ = true;  // the pick below is the one of this key
    list->selectionModel()->setCurrentIndex(stockRows_->index(0),
                                            QItemSelectionModel::ClearAndSelect);
    filling_ = false;
  }
  PickStock();
}

bool DirectoryController::eventFilter(QObject* watched, QEvent* event) {
  const bool isCode = watched == controls_.code;
  const bool isAbbreviation = watched == controls_.abbreviation;
  switch (event->type()) {
    case QEvent::FocusIn:
      if (isCode || isAbbreviation) {
        ShowStockList();
        if (isAbbreviation) {
          abbreviationFocusFromPress_ =
              static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        }
      }
      break;
    case QEvent::MouseButtonPress:
      if (isAbbreviation && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (abbreviationFocusFromPress_) {
          abbreviationFocusFromPress_ = false;
        } else {
          controls_.stockList->setVisible(!controls_.stockList->isVisible());
          if (controls_.stockList->isVisible()) controls_.stockList->raise();
        }
      }
      break;
    case QEvent::KeyPress:
      if ((isCode || isAbbreviation) && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        OnDownArrow();
        return true;
      }
      break;
    case QEvent::FocusOut:
      if (watched == controls_.stockList) {
        controls_.stockList->hide();
        PickGuard = 0;
      } else if (watched == controls_.indexList) {
        controls_.indexList->hide();
      } else if (isAbbreviation) {
        abbreviationFocusFromPress_ = false;
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qv
