#pragma once
// Shell services for tests: the real clipboard of the offscreen platform and
// a desktop folder of the test's choosing; addresses are recorded instead of
// opened, and the screen size and notification area are set by the test.
// Shortcuts and icons are the real ones; programs and folders are recorded
// instead of started or opened.
#include <QSize>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/shell_services.h"

namespace qv::test {

class FakePrograms : public SystemProgramShell {
 public:
  using SystemProgramShell::SystemProgramShell;
  struct Start {
    QString program;
    QString workDir;
  };
  void StartProgram(const QString& program, const QString& workDir) override {
    started.push_back({program, workDir});
  }
  void OpenFolder(const QString& folder) override { openedFolders.append(folder); }

  std::vector<Start> started;
  QStringList openedFolders;
};

class FakeShell : public QtShellServices {
 public:
  explicit FakeShell(QString desktop = {}) : QtShellServices(desktop) {}

  bool OpenUrl(const QString& url) override {
    if (!browser) return false;
    opened.append(url);
    return true;
  }
  QSize ScreenSize() const override { return screen; }
  bool TrayAvailable() const override { return tray; }
  FakePrograms& Programs() override { return programs; }
  // Child programs are recorded; `startHook`, when set, starts them for real.
  bool StartChildProgram(const std::filesystem::path& program) override {
    started.push_back(program);
    return startHook ? startHook(program) : true;
  }
  void EndProcess(int exitCode) override { endedWith.push_back(exitCode); }

  QStringList opened;
  bool browser = true;  // false: no browser takes an address
  std::vector<std::filesystem::path> started;
  std::function<bool(const std::filesystem::path&)> startHook;
  std::vector<int> endedWith;
  QSize screen{1280, 1024};
  bool tray = false;
  FakePrograms programs{DesktopFolder()};
};

}  // namespace qv::test
