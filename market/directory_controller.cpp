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
#include <functional>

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

// Hands every mouse press of the application to `onPress` (an
// application-wide event filter).
class PressWatcher : public QObject {
 public:
  PressWatcher(std::function<void(QMouseEvent*)> onPress, QObject* parent)
      : QObject(parent), onPress_(std::move(onPress)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Once per press: a press that a child ignored reaches its parents too.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QMouseEvent*>(event)->timestamp() != last_) {
      last_ = static_cast<QMouseEvent*>(event)->timestamp();
      onPress_(static_cast<QMouseEvent*>(event));
    }
    return false;
  }

 private:
  std::function<void(QMouseEvent*)> onPress_;
  quint64 last_ = ~quint64{0};
};

}  // namespace

DirectoryController::DirectoryController(AppContext& context, DirectoryControls controls)
    : ctx_(context), controls_(controls), stockRows_(new PickListModel(controls.stockList)) {
  controls_.stockList->setModel(stockRows_);
  // Tab steps from box to box; a list takes the focus by the Down arrow or
  // a click only.
  controls_.stockList->setFocusPolicy(Qt::ClickFocus);
  controls_.indexList->setFocusPolicy(Qt::ClickFocus);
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
  // A click picks and closes the list, as a combo box's list does.
  connect(controls_.stockList, &QAbstractItemView::clicked, this, [this] {
    PickStock();
    ClosePickLists();
  });
  connect(controls_.indexList, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) PickIndex();
  });
  connect(controls_.indexList, &QListWidget::itemClicked, this, [this] {
    PickIndex();
    ClosePickLists();
  });
  connect(controls_.indexButton, &QPushButton::clicked, this, [this] { ToggleIndexList(); });
  for (QObject* o : {static_cast<QObject*>(controls_.code),
                     static_cast<QObject*>(controls_.abbreviation),
                     static_cast<QObject*>(controls_.stockList),
                     static_cast<QObject*>(controls_.indexList),
                     static_cast<QObject*>(controls_.indexButton)}) {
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
  WatchOutsideClicks();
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
  if (!wasShown) {
    controls_.indexList->raise();
    WatchOutsideClicks();
  }
}

void DirectoryController::HidePickLists() {
  controls_.stockList->hide();
  controls_.indexList->hide();
}

void DirectoryController::ClosePickLists() {
  const bool listHadFocus =
      HasFocusWithin(controls_.stockList) || HasFocusWithin(controls_.indexList);
  HidePickLists();
  if (!listHadFocus) return;
  // The typing goes on in the box the list belongs to; coming back from
  // the list does not open it again.
  QLineEdit* box = opener_ ? opener_.data() : controls_.code;
  if (!box->isEnabled()) return;
  returningFocus_ = true;
  box->setFocus(Qt::OtherFocusReason);
  returningFocus_ = false;
}

void DirectoryController::WatchOutsideClicks() {
  if (clickWatcher_) return;
  clickWatcher_ = new PressWatcher([this](QMouseEvent* e) { OnPressAnywhere(e); }, this);
  qApp->installEventFilter(clickWatcher_);
}

bool DirectoryController::Within(const QWidget* target, const QWidget* w) {
  return target && w && (target == w || w->isAncestorOf(target));
}

void DirectoryController::OnPressAnywhere(QMouseEvent* event) {
  if (!controls_.stockList->isVisible() && !controls_.indexList->isVisible()) {
    // Both closed: no more watching until a list shows again.
    if (clickWatcher_) {
      qApp->removeEventFilter(clickWatcher_);
      clickWatcher_->deleteLater();
      clickWatcher_ = nullptr;
    }
    return;
  }
  const QWidget* target = QApplication::widgetAt(event->globalPosition().toPoint());
  // The lists, their boxes and the index button have their own rules.
  for (const QWidget* own : {static_cast<const QWidget*>(controls_.stockList),
                             static_cast<const QWidget*>(controls_.indexList),
                             static_cast<const QWidget*>(controls_.code),
                             static_cast<const QWidget*>(controls_.abbreviation),
                             static_cast<const QWidget*>(controls_.indexButton)}) {
    if (Within(target, own)) return;
  }
  HidePickLists();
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
  const bool isList = watched == controls_.stockList || watched == controls_.indexList;
  switch (event->type()) {
    case QEvent::FocusIn:
      if (isCode || isAbbreviation) opener_ = static_cast<QLineEdit*>(watched);
      if ((isCode || isAbbreviation) && !returningFocus_) {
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
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if ((isCode || isAbbreviation) && key == Qt::Key_Down) {
        OnDownArrow();
        return true;
      }
      if ((isList || isCode || isAbbreviation) && key == Qt::Key_Escape &&
          (controls_.stockList->isVisible() || controls_.indexList->isVisible())) {
        ClosePickLists();
        return true;
      }
      if (isList && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        ClosePickLists();
        return true;
      }
      break;
    }
    case QEvent::FocusOut: {
      // Where the focus went; a list keeps showing while it has it.
      const QWidget* to = QApplication::focusWidget();
      if (watched == controls_.stockList) {
        controls_.stockList->hide();
        PickGuard = 0;
      } else if (watched == controls_.indexList) {
        controls_.indexList->hide();
      } else if (watched == controls_.indexButton) {
        if (!Within(to, controls_.indexList)) controls_.indexList->hide();
      } else {
        if (isAbbreviation) abbreviationFocusFromPress_ = false;
        // To another control of the window: the list closes.
        if (to && to != controls_.code && to != controls_.abbreviation &&
            !Within(to, controls_.stockList)) {
          controls_.stockList->hide();
        }
      }
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qv
