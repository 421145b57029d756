#include "platform/shell_services.h"

#include "platform/dialogs.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "platform/process_start.h"

namespace qv {

QString CannotOpenUrlMessage(const QString& url) {
  return QStringLiteral("无法打开网址（没有找到可用的浏览器）：\n") + url;
}

void OpenUrlOrTell(ShellServices& shell, Dialogs& dialogs, const QString& url) {
  if (!shell.OpenUrl(url)) dialogs.Message(CannotOpenUrlMessage(url), QStringLiteral("错误"));
}

bool QtShellServices::OpenUrl(const QString& url) {
  const QUrl parsed(url, QUrl::TolerantMode);
  if (!parsed.isValid() || parsed.isEmpty()) return false;
  return QDesktopServices::openUrl(parsed);
}

void QtShellServices::SetClipboardText(const QString& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

QString QtShellServices::ClipboardText() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->text() : QString();
}

QString QtShellServices::DesktopFolder() const {
  if (!desktopFolder_.isEmpty()) return desktopFolder_;
  return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QSize QtShellServices::ScreenSize() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize();
}

bool QtShellServices::TrayAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

ProgramShell& QtShellServices::Programs() {
  if (!programs_) programs_ = std::make_unique<SystemProgramShell>(DesktopFolder());
  return *programs_;
}

bool QtShellServices::StartChildProgram(const std::filesystem::path& program) {
  return qv::StartChildProgram(program);
}

void QtShellServices::EndProcess(int exitCode) {
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

}  // namespace qv
