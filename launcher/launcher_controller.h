#pragma once
// The handlers of the tab "我的软件": loading, saving and showing the
// launcher list, adding programs by the browse dialog or by dropping files,
// and the operations on the selected program (run, open its folder, delete,
// move, rename in place).
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

#include "launcher/launcher_state.h"
#include "launcher/launcher_tab.h"

class QPoint;

namespace qv {

struct AppContext;
class MainWindow;
class WindowTimer;

class LauncherController : public QObject {
  Q_OBJECT
 public:
  // Builds the tab's controls on the window's page and connects them.
  LauncherController(AppContext& context, MainWindow& window,
                     std::shared_ptr<LauncherState> state);
  ~LauncherController() override;

  const LauncherTabControls& Controls() const { return controls_; }
  const LauncherList& List() const { return state_->list; }

  // Start-up: the list starts empty, then is loaded from "desktop.data".
  void EmptyLauncherList();
  void LoadLauncherList();
  // Writes the whole list to "desktop.data"; false when the save failed.
  bool SaveLauncherList();
  // Rebuilds the icon view from the list; icons come once the tab is shown.
  void RefreshLauncherView();
  bool IsInLauncherList(const QString& path) const;
  // Adds one file (a program, or a shortcut to one); false with a warning
  // when it is refused.
  bool AddLauncherProgram(const QString& path);
  // Start-up: the icon view accepts files dropped from a file manager.
  void RegisterDropTarget();

  // The click of "按钮_浏览文件".
  void BrowseForProgram();
  // Files dropped on the view, each added in turn.
  void AddDroppedFiles(const QStringList& paths);

  void RunLauncherEntry();
  void OpenEntryFolder();
  void DeleteLauncherEntry();
  void MoveEntryForward();
  void MoveEntryBack();
  // The menu "重命名": the in-place edit of the selected caption.
  void StartRename();

 private:
  std::optional<int> SelectedPosition() const;
  void MoveEntry(int delta);
  QIcon IconFor(const QString& path);
  void ShowIcons();
  void OnEditBegun(int row);
  void OnEditEnded();
  void OnRenameTimerTick();
  void ShowMenu(const QPoint& at);

  AppContext& ctx_;
  MainWindow& window_;
  std::shared_ptr<LauncherState> state_;
  LauncherTabControls controls_;
  WindowTimer* renameTimer_ = nullptr;  // 时钟_判断编辑内容
  QString NameBeforeEdit;
  // The item being edited, and the one whose edit ended until the check ran.
  // The check reads the item that was edited, not whichever is selected by
  // then, so a click on another item cannot take the new caption elsewhere.
  int editingRow_ = -1;
  int editedRow_ = -1;
  bool iconsShown_ = false;
  QHash<QString, QIcon> icons_;  // by path, looked up once
};

}  // namespace qv
