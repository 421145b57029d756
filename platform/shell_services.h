#pragma once
// Shell services of the desktop: the default browser, the clipboard, the
// desktop folder, the screen and the notification area. Tests replace them.
#include <QSize>
#include <QString>
#include <memory>

#include "platform/program_shell.h"
#include <filesystem>

namespace qv {

class ShellServices {
 public:
  virtual ~ShellServices() = default;
  // Opens `url` in the default browser; false when no browser took it.
  virtual bool OpenUrl(const QString& url) = 0;
  virtual void SetClipboardText(const QString& text) = 0;
  virtual QString ClipboardText() const = 0;
  // The user's desktop folder (it may not exist).
  virtual QString DesktopFolder() const = 0;
  // Size of the primary screen in pixels.
  virtual QSize ScreenSize() const = 0;
  // True when the desktop shows notification-area icons.
  virtual bool TrayAvailable() const = 0;
  // Programs and shortcuts of the launcher.
  virtual ProgramShell& Programs() = 0;

  // Starts `program` (a path, no arguments) from its own directory without
  // waiting for it; it stays a child of this process until the process
  // ends, so it can tell when that happened. False when it did not start.
  virtual bool StartChildProgram(const std::filesystem::path& program) = 0;
  // Ends this process at once with `exitCode`: nothing more runs.
  virtual void EndProcess(int exitCode) = 0;
};

class Dialogs;

// Opens `url` in the default browser; when the system cannot open it, a
// message names the address (nothing is opened silently or lost).
void OpenUrlOrTell(ShellServices& shell, Dialogs& dialogs, const QString& url);

// The message shown when an address cannot be opened.
QString CannotOpenUrlMessage(const QString& url);

// The real services through Qt.
class QtShellServices : public ShellServices {
 public:
  // An empty `desktopFolder` means the user's desktop folder.
  explicit QtShellServices(QString desktopFolder = {}) : desktopFolder_(std::move(desktopFolder)) {}

  bool OpenUrl(const QString& url) override;
  void SetClipboardText(const QString& text) override;
  QString ClipboardText() const override;
  QString DesktopFolder() const override;
  QSize ScreenSize() const override;
  bool TrayAvailable() const override;
  ProgramShell& Programs() override;
  bool StartChildProgram(const std::filesystem::path& program) override;
  void EndProcess(int exitCode) override;

 private:
  QString desktopFolder_;
  std::unique_ptr<ProgramShell> programs_;  // made at first use
};

}  // namespace qv
