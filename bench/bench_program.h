#pragma once
// The running program of the benchmarks that go through the window: a
// program directory of its own with the files a benchmark gives, real HTTP,
// message boxes answered without being shown, and the start; then the
// window shown on one tab.
#include <QString>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "app/startup.h"
#include "common/file_io.h"
#include "platform/app_context.h"
#include "platform/curl_http_client.h"
#include "platform/dialogs.h"
#include "platform/qt_paths.h"
#include "platform/shell_services.h"
#include "ui/main_window.h"

namespace qv::bench {

// Every message box is taken as answered with OK, and none is shown.
class SilentDialogs : public Dialogs {
 public:
  MessageResult Message(const QString&, const QString&, MessageButtons) override {
    return MessageResult::Ok;
  }
  QString BrowseFolder(const QString&) override { return {}; }
};

struct BenchProgram {
  // `files`: name and stored bytes of each file written before the start.
  explicit BenchProgram(std::initializer_list<std::pair<const char*, std::string>> files = {}) {
    for (const auto& [name, bytes] : files) ok = WriteFileAtomic(Dir() / name, bytes) && ok;
    context = std::make_unique<AppContext>(Dir(), "quorvane", AppServices{http, dialogs, shell});
    app = StartApplication(*context);
  }

  std::filesystem::path Dir() const { return ToPath(dir.path()); }
  MainWindow& Window() { return *app->window; }

  // Shows the window on the tab named `tab`; false when it was not exposed
  // or a file could not be written.
  bool ShowOnTab(const char* tab) {
    Window().Tabs()->setCurrentIndex(Window().FindTabByName(QString::fromUtf8(tab)));
    Window().show();
    return QTest::qWaitForWindowExposed(&Window()) && ok;
  }

  QTemporaryDir dir;
  CurlHttpClient http;
  SilentDialogs dialogs;
  QtShellServices shell;
  std::unique_ptr<AppContext> context;
  std::unique_ptr<MainApplication> app;
  bool ok = true;
};

}  // namespace qv::bench
