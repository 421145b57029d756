#pragma once
// Bringing the program up: the main window and its creation handler.
#include <memory>
#include <span>

namespace qv {

struct AppContext;
struct InfoViewsState;
struct MonitorState;
struct WatchListState;
class MainWindow;
class CalculatorController;
class InfoViewsFeature;
class MailController;
class LauncherController;
struct LauncherState;
class MainWindowController;
class MonitorController;
class NotepadController;
class TimeSyncController;
class WatchEditFeature;
class WatchListController;
class VersionCheckController;
struct UpdateState;

// The running program: the main window and the controllers of its features.
struct MainApplication {
  explicit MainApplication(AppContext& context);
  ~MainApplication();

  AppContext& ctx;
  // Process-wide state of the features, created here and handed to their
  // controllers. The watch list is shared with its refresh worker, which may
  // outlive the window.
  std::shared_ptr<WatchListState> watchState;
  // Busy flags, last codes and locks of the news, chart and index views,
  // shared with their workers.
  std::shared_ptr<InfoViewsState> infoState;
  // The monitor's quotes, alert latches and newest alert.
  std::shared_ptr<MonitorState> monitorState;
  // What the version check hands to the update window.
  std::shared_ptr<UpdateState> updateState;

  std::unique_ptr<MainWindow> window;
  std::unique_ptr<MainWindowController> windowController;
  // Controllers of later features follow; they are destroyed before the window.
  std::unique_ptr<WatchListController> watchList;
  std::unique_ptr<WatchEditFeature> watchEditing;
  std::unique_ptr<CalculatorController> calculator;
  std::unique_ptr<TimeSyncController> timeSync;
  std::unique_ptr<NotepadController> notepad;
  std::unique_ptr<InfoViewsFeature> infoViews;
  std::unique_ptr<MailController> mail;
  std::shared_ptr<LauncherState> launcherState;
  std::unique_ptr<LauncherController> launcher;
  std::unique_ptr<MonitorController> monitor;
  std::unique_ptr<VersionCheckController> versionCheck;

  // True when the creation handler ended the start (the updater took over).
  bool handedOff = false;
};

// One step of the main window's creation handler. False ends the handler:
// nothing after it runs.
struct CreationStep {
  const char* what;
  bool (*run)(MainApplication& app);
};

// The creation handler's steps in their order.
std::span<const CreationStep> CreationSteps();

// Process start: creates the main window and its controllers, then runs the
// creation handler to completion. The window is not shown yet.
std::unique_ptr<MainApplication> StartApplication(AppContext& context);

// True when a downloaded update waits in the program directory: both
// "远程版本号" and "更新压缩文件" of section "通用部分" are set, the version
// date is lower than "远程版本号" and the archive (a plain file name) exists.
bool PendingUpdateReady(const AppContext& context);

}  // namespace qv
