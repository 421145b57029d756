#include "launcher/launcher_controller.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "launcher/launcher_rules.h"
#include "platform/app_context.h"
#include "platform/dialogs.h"
#include "platform/program_shell.h"
#include "platform/shell_services.h"
#include "platform/window_timer.h"
#include "ui/clickable_label.h"
#include "ui/first_show.h"
#include "ui/main_window.h"

namespace qv {
namespace {

constexpr int kViewWidthFromWindow = -34;
constexpr int kViewHeightFromWindow = -206;
constexpr int kRenameCheckDelayMs = 1;

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The local files of a drop, in their order.
QStringList DroppedFiles(const QMimeData* data) {
  QStringList paths;
  if (!data) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  }
  return paths;
}

// "拖放对象_桌面": takes files dropped on the icon view and hands them over
// after the drop has returned, so that the file manager is not held while
// warnings are shown.
class LauncherDropTarget : public QObject {
 public:
  LauncherDropTarget(QWidget* viewport, LauncherController* controller)
      : QObject(viewport), controller_(controller) {
    setObjectName(QStringLiteral("拖放对象_桌面"));
    viewport->setAcceptDrops(true);
    viewport->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (DroppedFiles(drag->mimeData()).isEmpty()) {
          drag->ignore();
        } else {
          drag->setDropAction(Qt::CopyAction);
          drag->accept();
        }
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = DroppedFiles(drop->mimeData());
        if (paths.isEmpty()) {
          drop->ignore();
          return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        QPointer<LauncherController> controller = controller_;
        QMetaObject::invokeMethod(
            this, [controller, paths] { if (controller) controller->AddDroppedFiles(paths); },
            Qt::QueuedConnection);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  QPointer<LauncherController> controller_;
};

// The Delete key in the icon view (not in a caption being edited).
class DeleteKeyFilter : public QObject {
 public:
  DeleteKeyFilter(QListWidget* list, std::function<void()> onDelete)
      : QObject(list), onDelete_(std::move(onDelete)) {
    list->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
      onDelete_();
      return true;
    }
    return false;
  }

 private:
  std::function<void()> onDelete_;
};

}  // namespace

LauncherController::LauncherController(AppContext& context, MainWindow& window,
                                       std::shared_ptr<LauncherState> state)
    : ctx_(context), window_(window), state_(std::move(state)) {
  QWidget* page = window_.PageByName(QString::fromUtf8(kLauncherTabName));
  controls_ = BuildLauncherTab(page, &window_);
  window_.RegisterLayout(controls_.list, kViewWidthFromWindow, kViewHeightFromWindow);
  renameTimer_ = window_.Timer(QStringLiteral("时钟_判断编辑内容"));
  if (renameTimer_) renameTimer_->SetHandler([this] { OnRenameTimerTick(); });

  connect(controls_.browse, &QPushButton::clicked, this, &LauncherController::BrowseForProgram);
  connect(controls_.forward, &ClickableLabel::pressed, this, &LauncherController::MoveEntryForward);
  connect(controls_.back, &ClickableLabel::pressed, this, &LauncherController::MoveEntryBack);
  connect(controls_.list, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem*) { RunLauncherEntry(); });
  connect(controls_.list, &QWidget::customContextMenuRequested, this, &LauncherController::ShowMenu);
  connect(controls_.captions, &CaptionDelegate::editBegun, this, &LauncherController::OnEditBegun);
  connect(controls_.captions, &QAbstractItemDelegate::closeEditor, this,
          &LauncherController::OnEditEnded);
  new DeleteKeyFilter(controls_.list, [this] { DeleteLauncherEntry(); });

  connect(controls_.run, &QAction::triggered, this, &LauncherController::RunLauncherEntry);
  connect(controls_.rename, &QAction::triggered, this, &LauncherController::StartRename);
  connect(controls_.remove, &QAction::triggered, this, &LauncherController::DeleteLauncherEntry);
  connect(controls_.openFolder, &QAction::triggered, this, &LauncherController::OpenEntryFolder);
  connect(controls_.moveForward, &QAction::triggered, this, &LauncherController::MoveEntryForward);
  connect(controls_.moveBack, &QAction::triggered, this, &LauncherController::MoveEntryBack);

  // Icons are looked up when the tab is first opened.
  WhenFirstShown(page, [this] { ShowIcons(); });
}

LauncherController::~LauncherController() {
  if (renameTimer_) renameTimer_->SetHandler({});
}

void LauncherController::EmptyLauncherList() { state_->list.clear(); }

void LauncherController::LoadLauncherList() {
  state_->list = LoadLauncherFile(ctx_.paths.launcherFile);
  RefreshLauncherView();
}

bool LauncherController::SaveLauncherList() {
  // A failed save shows nothing; the list stays and the next save retries.
  return SaveLauncherFile(ctx_.paths.launcherFile, state_->list);
}

QIcon LauncherController::IconFor(const QString& path) {
  auto it = icons_.constFind(path);
  if (it == icons_.constEnd()) {
    QIcon icon = ctx_.shell.Programs().ProgramIcon(path);
    it = icons_.insert(path, icon.isNull() ? DefaultProgramIcon() : icon);
  }
  return it.value();
}

void LauncherController::RefreshLauncherView() {
  QListWidget* list = controls_.list;
  // A rebuild ends any edit; a rename check still to come has no item.
  editingRow_ = -1;
  editedRow_ = -1;
  list->setUpdatesEnabled(false);
  list->clear();
  for (const LauncherEntry& e : state_->list) {
    auto* item = new QListWidgetItem(Q(e.Caption));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setToolTip(Q(e.Path));
    if (iconsShown_) item->setIcon(IconFor(Q(e.Path)));
    list->addItem(item);
  }
  list->setUpdatesEnabled(true);
}

void LauncherController::ShowIcons() {
  iconsShown_ = true;
  QListWidget* list = controls_.list;
  const int n = std::min<int>(list->count(), static_cast<int>(state_->list.size()));
  for (int i = 0; i < n; ++i) list->item(i)->setIcon(IconFor(Q(state_->list[i].Path)));
}

bool LauncherController::IsInLauncherList(const QString& path) const {
  return qv::IsInLauncherList(state_->list, path.toStdString());
}

bool LauncherController::AddLauncherProgram(const QString& path) {
  ProgramShell& programs = ctx_.shell.Programs();
  const LauncherAddition a = DecideLauncherAddition(
      state_->list, path.toStdString(),
      [&programs](const std::string& shortcut) {
        return programs.ResolveShortcut(Q(shortcut)).toStdString();
      });
  if (!a.entry) {
    ctx_.dialogs.Message(Q(a.warning), QString::fromUtf8(kLauncherWarningTitle));
    return false;
  }
  state_->list.push_back(*a.entry);
  RefreshLauncherView();
  SaveLauncherList();
  return true;
}

void LauncherController::RegisterDropTarget() {
  if (!controls_.list->viewport()->findChild<QObject*>(QStringLiteral("拖放对象_桌面"))) {
    new LauncherDropTarget(controls_.list->viewport(), this);
  }
}

void LauncherController::BrowseForProgram() {
  const QString path = ctx_.dialogs.BrowseFile(QStringLiteral("请选择文件夹"));
  if (!path.isEmpty()) AddLauncherProgram(path);
}

void LauncherController::AddDroppedFiles(const QStringList& paths) {
  for (const QString& path : paths) AddLauncherProgram(path);
}

std::optional<int> LauncherController::SelectedPosition() const {
  const QList<QListWidgetItem*> selected = controls_.list->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  const int row = controls_.list->row(selected.front());
  if (row < 0 || row >= static_cast<int>(state_->list.size())) return std::nullopt;
  return row;
}

void LauncherController::RunLauncherEntry() {
  const std::optional<int> at = SelectedPosition();
  if (!at) return;
  const std::string& path = state_->list[*at].Path;
  ctx_.shell.Programs().StartProgram(Q(path), Q(LauncherFolderOf(path)));
}

void LauncherController::OpenEntryFolder() {
  const std::optional<int> at = SelectedPosition();
  if (!at) return;
  ctx_.shell.Programs().OpenFolder(Q(LauncherFolderOf(state_->list[*at].Path)));
}

void LauncherController::DeleteLauncherEntry() {
  const std::optional<int> at = SelectedPosition();
  if (!at) return;
  delete controls_.list->takeItem(*at);
  state_->list.erase(state_->list.begin() + *at);
  RefreshLauncherView();
  SaveLauncherList();
}

void LauncherController::MoveEntry(int delta) {
  const std::optional<int> at = SelectedPosition();
  if (!at) {
    ctx_.dialogs.Message(QString::fromUtf8(kLauncherMoveMessage),
                         QString::fromUtf8(kLauncherMoveTitle));
    return;
  }
  const std::optional<std::size_t> moved =
      MoveLauncherEntry(state_->list, static_cast<std::size_t>(*at), delta);
  if (!moved) return;
  RefreshLauncherView();
  SaveLauncherList();
  QListWidgetItem* item = controls_.list->item(static_cast<int>(*moved));
  controls_.list->setCurrentItem(item);
  item->setSelected(true);
}

void LauncherController::MoveEntryForward() { MoveEntry(-1); }
void LauncherController::MoveEntryBack() { MoveEntry(+1); }

void LauncherController::StartRename() {
  const std::optional<int> at = SelectedPosition();
  if (!at) return;
  controls_.list->editItem(controls_.list->item(*at));
}

void LauncherController::OnEditBegun(int row) {
  QListWidgetItem* item = controls_.list->item(row);
  NameBeforeEdit = item ? item->text() : QString();
  editingRow_ = row;
}

void LauncherController::OnEditEnded() {
  // The view applies the new caption after the editor has closed; the
  // check reads it a moment later.
  editedRow_ = editingRow_;
  editingRow_ = -1;
  if (renameTimer_) renameTimer_->SetPeriod(kRenameCheckDelayMs);
}

void LauncherController::OnRenameTimerTick() {
  renameTimer_->SetPeriod(0);
  const int row = editedRow_;
  editedRow_ = -1;
  QListWidgetItem* item = row >= 0 ? controls_.list->item(row) : nullptr;
  if (!item || row >= static_cast<int>(state_->list.size())) return;
  const QString caption = item->text();
  if (caption == NameBeforeEdit) return;
  const std::string text = caption.toStdString();
  // The file cannot carry such a caption: the old one comes back.
  if (!IsStorableCaption(text)) {
    item->setText(NameBeforeEdit);
    return;
  }
  state_->list[static_cast<std::size_t>(row)].Caption = text;
  SaveLauncherList();
}

void LauncherController::ShowMenu(const QPoint& at) {
  const std::optional<int> selected = SelectedPosition();
  if (!selected) return;
  controls_.list->setCurrentRow(*selected);
  controls_.menu->popup(controls_.list->viewport()->mapToGlobal(at));
}

}  // namespace qv
