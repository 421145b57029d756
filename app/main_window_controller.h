#pragma once
// The handlers of the main window itself: web panes, the update label's
// flashing, the notification area, the desktop shortcut and the share link.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QSystemTrayIcon;

namespace qv {

struct AppContext;
class MainWindow;

class MainWindowController : public QObject {
  Q_OBJECT
 public:
  MainWindowController(AppContext& context, MainWindow& window);
  ~MainWindowController() override;

  // Flashing state of the update label: off, no ticks yet.
  void ResetFlashState();
  // Tick of "时钟_闪烁".
  void FlashUpdateLabel();
  // Press on "标签_update". The check itself is set by the online update.
  void RunManualVersionCheck();
  void SetManualVersionCheck(std::function<void()> check) { manualCheck_ = std::move(check); }

  void HideToTray();
  void RestoreFromTray();
  QSystemTrayIcon* TrayIcon() const { return tray_.get(); }

  void CreateDesktopShortcut();
  // Press on "编辑框2"; the tick of "时钟5" finishes it.
  void CopyShareLink();
  void FinishCopyShareLink();

  // Addresses of our pages (section "hosts").
  QString ShareLink() const;
  QString DdxPageUrl() const;
  QString FlashPageUrl() const;

 private:
  void Connect();
  void SetUpdateLabelColours(unsigned textBgr, unsigned backgroundBgr);
  void OpenInBrowser(const QString& url);

  AppContext& ctx_;
  MainWindow& window_;
  std::unique_ptr<QSystemTrayIcon> tray_;
  std::function<void()> manualCheck_;
  int flashToggle_ = 0;
  int flashTicks_ = 0;
};

}  // namespace qv
