#include "app/startup.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <algorithm>
#include <system_error>

#include "platform/app_context.h"
#include "app/main_window_controller.h"
#include "platform/shell_services.h"
#include "app/version.h"
#include "calculator/calculator_controller.h"
#include "common/file_io.h"
#include "common/numbers.h"
#include "infoviews/index_controller.h"
#include "infoviews/info_views_feature.h"
#include "infoviews/infoviews_state.h"
#include "mail/mail_controller.h"
#include "launcher/launcher_controller.h"
#include "market/directory_controller.h"
#include "market/directory_data.h"
#include "monitor/monitor_controller.h"
#include "monitor/monitor_state.h"
#include "notepad/note_file.h"
#include "notepad/notepad_controller.h"
#include "platform/dialogs.h"
#include "platform/window_timer.h"
#include "timesync/time_sync_controller.h"
#include "ui/main_window.h"
#include "ui/web_pane.h"
#include "watchlist/stock_menu.h"
#include "update/update_state.h"
#include "update/updater_blob.h"
#include "update/version_check_controller.h"
#include "watchlist/watch_edit_feature.h"
#include "watchlist/watch_list_controller.h"
#include "watchlist/watch_selection.h"
#include "watchlist/watch_state.h"

namespace qv {
namespace {

constexpr const char* kGeneralSection = "通用部分";
constexpr const char* kRunCountKey = "运行次数";
constexpr const char* kRemoteVersionKey = "远程版本号";
constexpr const char* kUpdateArchiveKey = "更新压缩文件";

WindowTimer& Timer(MainApplication& app, const char* name) {
  return *app.window->Timer(QString::fromUtf8(name));
}

// Tick of "时钟1", once, one second after start.
void StartupTimer1Tick(MainApplication& app) {
  Timer(app, "时钟1").SetPeriod(0);
  app.versionCheck->RunAutomaticVersionCheck();
  app.ctx.settings.Write(kGeneralSection, kRunCountKey, "");
}

// Tick of "时钟6", once, one second after start.
void StartupTimer6Tick(MainApplication& app) {
  Timer(app, "时钟6").SetPeriod(0);
  // The index list refresh, on a worker.
  app.infoViews->Indices().RefreshIndexList();
  // The code directory download, on a worker; the directory is loaded
  // again from its file when it ends, whether it succeeded or not.
  app.watchEditing->Directory().StartDownload();
}

// 1. Flags of the features back to their start values.
bool ResetFlags(MainApplication& app) {
  app.watchEditing->Directory().PickGuard = 0;
  app.windowController->ResetFlashState();
  app.monitorState->AlertLatch.fill(1);
  app.watchState->list.RefreshAbortFlag = 0;
  app.watchState->list.RefreshBusyFlag = 0;
  return true;
}

// 2. Title and version label.
bool SetTitleAndVersion(MainApplication& app) {
  app.window->setWindowTitle(QString::fromUtf8(kWindowTitle));
  if (auto* label = app.window->findChild<QLabel*>(QStringLiteral("标签_版本"))) {
    const QString text = QString::fromUtf8(kVersionLabelPrefix) + QString::fromUtf8(kVersionDate);
    label->setText(text);
    label->setAccessibleName(text);
    label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
  }
  return true;
}

// 3. Paths of the data files.
bool ComputePaths(MainApplication& app) {
  app.ctx.paths = AppPaths::In(app.ctx.programDir, app.ctx.executableName);
  return true;
}

// Temporary files of saves that a kill or a power cut interrupted in an
// earlier run go before anything is saved.
bool RemoveInterruptedSaves(MainApplication& app) {
  RemoveStaleTempFiles(app.ctx.programDir);
  return true;
}

// 4. The lists start empty.
bool EmptyLists(MainApplication& app) {
  app.launcher->EmptyLauncherList();
  WatchListChange(app.watchState->list).Entries().clear();
  return true;
}

// 5. A downloaded update gets the chance to take over; otherwise the
// version check is armed.
bool CheckPendingUpdate(MainApplication& app) {
  WindowTimer& timer1 = Timer(app, "时钟1");
  timer1.SetPeriod(0);
  if (PendingUpdateReady(app.ctx)) {
    // The updater is written out, told that it was handed over to, and
    // started; then the process ends (the start stops here).
    const std::filesystem::path updater = app.ctx.programDir / kUpdaterFileName;
    if (WriteBuiltInUpdater(updater) && app.ctx.settings.Write(kGeneralSection, "判断", "2") &&
        app.ctx.shell.StartChildProgram(updater)) {
      return false;
    }
    // No updater could be started: this start goes on with the program as it is.
  }
  timer1.SetPeriod(1000);
  app.ctx.settings.Write(kGeneralSection, kRunCountKey, "");
  return true;
}

// 6. Fixed texts.
bool KeepFixedTexts(MainApplication&) {
  // The notepad marker text is kept here; the settings file name is
  // kSettingsFileName.
  return true;
}

// 7. The monitor and alert settings of section "alter" into their controls.
bool LoadMonitorSettings(MainApplication& app) {
  app.monitor->LoadMonitorSettings();
  return true;
}

// 8. The built-in code directory and initial note are written here when
//    their files are missing.
bool WriteMissingDataFiles(MainApplication& app) {
  // The built-in directory and a note under the default password, each
  // only when its file is missing; an existing one, even an empty one,
  // stays as it is.
  WriteDefaultDirectoryIfMissing(app.ctx.paths.directoryFile);
  CreateNoteFileIfMissing(app.ctx.paths.notepadFile);
  return true;
}

// 9. Small screens get a window that fills the screen.
bool CheckScreenSize(MainApplication& app) {
  const QSize screen = app.ctx.shell.ScreenSize();
  if (!screen.isValid() || screen.height() > 600 || screen.width() > 800) return true;
  const int w = screen.width();
  const int h = screen.height();
  MainWindow& window = *app.window;
  window.move(0, 0);
  window.resize(w, h - 40);
  window.LayOutWindow();
  window.Tabs()->resize(w - 20, h - 100);
  window.DdxPane()->resize(w - 40, h - 80);
  window.FlashPane()->resize(w - 40, h - 80);
  window.SetDragByClientArea(true);
  app.ctx.dialogs.Message(
      QStringLiteral("你的屏幕分辨率为800X600,此分辨率下很多功能将无法使用，请设置更高的分辨率"),
      QStringLiteral("提示"));
  return true;
}

// 10. Fee settings of section "main" into the calculator's controls; the
//     defaults of empty rates are written to the file.
bool LoadFeeSettings(MainApplication& app) {
  app.calculator->SingleTrade().LoadFeeSettings();
  return true;
}

// 11. Sender, recipient and the stored password into the mail tab.
bool LoadMailSettings(MainApplication& app) {
  app.mail->LoadMailSettings();
  return true;
}

// 12. The launcher list from its file, and its icon view.
bool LoadLauncherList(MainApplication& app) {
  app.launcher->LoadLauncherList();
  return true;
}

// 13. The watch list from its file.
bool LoadWatchList(MainApplication& app) {
  app.watchList->LoadWatchList();
  return true;
}

// 14. The grid's columns, headings and colours.
bool SetUpGrid(MainApplication& app) {
  app.watchList->SetUpGrid();
  return true;
}

// 15. The grid's cells from the list; no quote is fetched.
bool FillGrid(MainApplication& app) {
  app.watchList->FillGrid();
  return true;
}

// 16. The launcher's icon view takes dropped files.
bool RegisterLauncherDropTarget(MainApplication& app) {
  app.launcher->RegisterDropTarget();
  return true;
}

// 17. The stock code directory into memory and into the stock pick list.
bool LoadDirectory(MainApplication& app) {
  app.watchEditing->Directory().LoadDirectory();
  return true;
}

// Each data file that exists but could not be read is named once; the
// program leaves it untouched for the rest of the run.
bool ReportUnreadableFiles(MainApplication& app) {
  for (const std::filesystem::path& file : TakeUnreadableFiles()) {
    app.ctx.dialogs.Message(QStringLiteral("无法读取文件“%1”：文件存在，但没有读取权限或读取出错。\r\n"
                                           "本次运行将不会改写这个文件，请检查后重新启动程序。")
                                .arg(QString::fromStdString(file.filename().string())),
                            QStringLiteral("错误"));
  }
  return true;
}

// The items "添加到->预警+监盘1" ... "4" of the menu "自选股": the stock of
// the selected row into the monitor slot.
void ConnectMonitorMenu(MainApplication& app) {
  const StockMenuItem items[] = {StockMenuItem::Monitor1, StockMenuItem::Monitor2,
                                 StockMenuItem::Monitor3, StockMenuItem::Monitor4};
  WatchListController* watch = app.watchList.get();
  MonitorController* monitor = app.monitor.get();
  for (int n = 1; n <= 4; ++n) {
    QAction* action = app.watchEditing->Menu().Action(items[n - 1]);
    action->setEnabled(true);
    QObject::connect(action, &QAction::triggered, monitor, [watch, monitor, n] {
      const QString code = GridRowCode(watch->Grid(), watch->State().SelectedRow);
      if (!code.isEmpty()) monitor->AddToMonitorSlot(n, code);
    });
  }
}

constexpr CreationStep kCreationSteps[] = {
    {"reset flags", &ResetFlags},
    {"title and version label", &SetTitleAndVersion},
    {"paths", &ComputePaths},
    {"interrupted saves", &RemoveInterruptedSaves},
    {"empty lists", &EmptyLists},
    {"pending update", &CheckPendingUpdate},
    {"fixed texts", &KeepFixedTexts},
    {"monitor settings", &LoadMonitorSettings},
    {"missing data files", &WriteMissingDataFiles},
    {"screen size", &CheckScreenSize},
    {"fee settings", &LoadFeeSettings},
    {"mail settings", &LoadMailSettings},
    {"launcher list", &LoadLauncherList},
    {"watch list", &LoadWatchList},
    {"grid set-up", &SetUpGrid},
    {"grid fill", &FillGrid},
    {"launcher drop target", &RegisterLauncherDropTarget},
    {"code directory", &LoadDirectory},
    {"unreadable files", &ReportUnreadableFiles},
};

}  // namespace

MainApplication::MainApplication(AppContext& context) : ctx(context) {}

MainApplication::~MainApplication() {
  // Controllers go before the window whose widgets they use.
  infoViews.reset();
  monitor.reset();
  mail.reset();
  versionCheck.reset();
  watchEditing.reset();
  watchList.reset();
  launcher.reset();
  notepad.reset();
  timeSync.reset();
  calculator.reset();
  windowController.reset();
  window.reset();
}

std::span<const CreationStep> CreationSteps() { return kCreationSteps; }

bool PendingUpdateReady(const AppContext& context) {
  const std::string remote = context.settings.Read(kGeneralSection, kRemoteVersionKey);
  const std::string archive = context.settings.Read(kGeneralSection, kUpdateArchiveKey);
  if (remote.empty() || archive.empty()) return false;
  if (!(ToDouble(kVersionDate) - ToDouble(remote) < -kEpsilon)) return false;
  // A plain file name: nothing that leads out of the program directory.
  const std::filesystem::path name = std::filesystem::path(
      std::u8string(archive.begin(), archive.end()));
  if (name != name.filename() || name == "." || name == "..") return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(context.programDir / name, ec);
}

std::unique_ptr<MainApplication> StartApplication(AppContext& context) {
  auto app = std::make_unique<MainApplication>(context);
  app->watchState = std::make_shared<WatchListState>();
  app->window = std::make_unique<MainWindow>();
  app->windowController = std::make_unique<MainWindowController>(context, *app->window);
  app->watchList = std::make_unique<WatchListController>(context, *app->window, app->watchState);
  app->watchEditing = std::make_unique<WatchEditFeature>(context, *app->window, *app->watchList);
  app->calculator = std::make_unique<CalculatorController>(context, *app->window);
  // The clock correction sits on the calculator's page, placed after it.
  app->timeSync = std::make_unique<TimeSyncController>(context, *app->window);
  app->notepad = std::make_unique<NotepadController>(context, *app->window);
  app->infoState = std::make_shared<InfoViewsState>();
  app->infoViews = std::make_unique<InfoViewsFeature>(context, *app->window, app->infoState,
                                                      app->watchState, *app->watchEditing);
  app->mail = std::make_unique<MailController>(context, *app->window);
  app->launcherState = std::make_shared<LauncherState>();
  app->launcher = std::make_unique<LauncherController>(context, *app->window, app->launcherState);
  // Online update: the version checks and the update window they open.
  app->updateState = std::make_shared<UpdateState>();
  app->versionCheck =
      std::make_unique<VersionCheckController>(context, *app->window, app->updateState);
  VersionCheckController* versionCheck = app->versionCheck.get();
  app->windowController->SetManualVersionCheck(
      [versionCheck] { versionCheck->RunManualVersionCheck(); });
  // The watch list's profit calculation goes through the fee calculator.
  SingleTradeController* fees = &app->calculator->SingleTrade();
  app->watchList->SetProfitCalculator([fees] { return fees->ProfitCalculatorView(); });
  app->monitorState = std::make_shared<MonitorState>();
  app->monitor = std::make_unique<MonitorController>(context, *app->window, app->monitorState);
  ConnectMonitorMenu(*app);
  // An alert's text message goes out through the mail tab.
  MailController* mail = app->mail.get();
  app->monitor->SetMailHooks({[mail] { return mail->CheckSmsSettings(); },
                              [mail] { mail->SendMail(); }});

  MainApplication* raw = app.get();
  Timer(*raw, "时钟1").SetHandler([raw] { StartupTimer1Tick(*raw); });
  Timer(*raw, "时钟6").SetHandler([raw] { StartupTimer6Tick(*raw); });

  for (const CreationStep& step : CreationSteps()) {
    if (!step.run(*app)) {
      app->handedOff = true;
      break;
    }
  }
  return app;
}

}  // namespace qv
