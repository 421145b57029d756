#pragma once
// What the controllers of the running program share: its directory and
// files, its settings and the platform services. One per process; tests
// build one on a directory of their own. Paths and services only: the
// process-wide state of a feature lives in its own folder, is created by
// start-up and is handed to the controllers that use it.
#include <filesystem>
#include <string>

#include "common/settings.h"
#include "platform/system_clock.h"

namespace qv {

class Dialogs;
class HttpClient;
class ShellServices;

inline constexpr const char* kLauncherFileName = "desktop.data";
inline constexpr const char* kWatchListFileName = "zxg.data";
inline constexpr const char* kDirectoryFileName = "dm.data";
inline constexpr const char* kNotepadFileName = "jsb.data";

// The data files of a program directory.
struct AppPaths {
  std::filesystem::path programDir;
  std::filesystem::path settingsFile;   // lvdlq.ini
  std::filesystem::path launcherFile;   // desktop.data
  std::filesystem::path watchListFile;  // zxg.data
  std::filesystem::path directoryFile;  // dm.data
  std::filesystem::path notepadFile;    // jsb.data
  std::string executableName;           // file name of the running program

  static AppPaths In(const std::filesystem::path& programDir, std::string executableName) {
    return AppPaths{programDir,
                    programDir / kSettingsFileName,
                    programDir / kLauncherFileName,
                    programDir / kWatchListFileName,
                    programDir / kDirectoryFileName,
                    programDir / kNotepadFileName,
                    std::move(executableName)};
  }
  std::filesystem::path Executable() const { return programDir / executableName; }
};

struct AppServices {
  HttpClient& http;
  Dialogs& dialogs;
  ShellServices& shell;
  // The clock, and its setter; none: the system's clocks are read and
  // never set.
  SystemClock* clock = nullptr;
};

struct AppContext {
  AppContext(std::filesystem::path programDir, std::string executableName, AppServices services)
      : programDir(std::move(programDir)),
        executableName(std::move(executableName)),
        settings(Settings::InDirectory(this->programDir)),
        http(services.http),
        dialogs(services.dialogs),
        shell(services.shell),
        clock(services.clock ? *services.clock : readOnlyClock_) {}

  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  // Given at process start.
  const std::filesystem::path programDir;
  const std::string executableName;
  Settings settings;
  // Computed by the window's creation handler and kept for the whole run.
  AppPaths paths;

  HttpClient& http;
  Dialogs& dialogs;
  ShellServices& shell;
  SystemClock& clock;

 private:
  SystemClock readOnlyClock_;
};

}  // namespace qv
