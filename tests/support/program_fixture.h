#pragma once
// The one way window tests start the program: a program directory of the
// test's own, section [hosts] pointed at the fake services on 127.0.0.1,
// the context, the start, and at tear-down the wait for the workers that
// the window's timers started (they use the fake services, which must
// outlive them).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "common/encoding.h"
#include "common/file_io.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_quote_service.h"
#include "platform/app_context.h"
#include "platform/curl_http_client.h"
#include "platform/qt_paths.h"
#include "platform/worker.h"
#include "support/counting_http_client.h"
#include "support/fake_dialogs.h"
#include "support/fake_shell.h"
#include "support/fake_system_clock.h"
#include "ui/main_window.h"
#include "watchlist/watch_list_controller.h"

namespace qv::test {

// What a test needs of the program it starts.
struct ProgramOptions {
  // False: an HTTP client that answers nothing and counts the requests, and
  // no settings file is written; true: real HTTP against the fake server.
  bool realHttp = true;
  // The [hosts] keys pointed at the fake server.
  std::vector<std::string> fakeHosts = {"quote", "update"};
  // Further lines of section [hosts], each ending in CR LF.
  std::string extraHosts;
  // "zxg.data" as UTF-8 text; empty: no file.
  std::string watchList;
  // "dm.data" as stored bytes; none: the built-in one is written at start.
  std::optional<std::string> directoryBytes;
  // Limits of the real HTTP client.
  HttpLimits limits;
};

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(desktop_.isValid());
    shell_ = std::make_unique<FakeShell>(desktop_.path());
  }

  void TearDown() override {
    if (app_) app_->watchList->List().RefreshAbortFlag = 1;
    server_.SetFailure(FakeFailure::None);
    server_.SetLatency(std::chrono::milliseconds(0));
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->inherits("QMenu")) w->hide();
    }
    EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkers() == 0; }, 15000));
    app_.reset();
    ctx_.reset();
  }

  // Writes the program directory's files, then starts the program on it.
  // The window is not shown.
  void StartProgram(const ProgramOptions& options = {}) {
    if (options.realHttp) {
      curlHttp_ = std::make_unique<CurlHttpClient>(options.limits);
      std::string hosts = "[hosts]\r\n";
      for (const std::string& key : options.fakeHosts) hosts += key + "=" + server_.host() + "\r\n";
      hosts += options.extraHosts;
      ASSERT_TRUE(WriteFileAtomic(ProgramDir() / "lvdlq.ini", EncodeGb18030(hosts)));
    }
    if (!options.watchList.empty()) {
      ASSERT_TRUE(WriteFileAtomic(ProgramDir() / "zxg.data", EncodeGb18030(options.watchList)));
    }
    if (options.directoryBytes) {
      ASSERT_TRUE(WriteFileAtomic(ProgramDir() / "dm.data", *options.directoryBytes));
    }
    HttpClient& http = options.realHttp ? static_cast<HttpClient&>(*curlHttp_) : countingHttp_;
    ctx_ = std::make_unique<AppContext>(ProgramDir(), "quorvane",
                                        AppServices{http, dialogs_, *shell_, &clock_});
    app_ = StartApplication(*ctx_);
  }

  std::filesystem::path ProgramDir() const { return ToPath(dir_.path()); }
  std::string FileBytes(const char* name) const {
    return ReadFileBytes(ProgramDir() / name).value_or("<missing>");
  }
  MainWindow& Window() { return *app_->window; }

  QTemporaryDir dir_;
  QTemporaryDir desktop_;
  FakeHttpServer server_;
  FakeQuoteService service_{server_};
  FakeDialogs dialogs_;
  std::unique_ptr<FakeShell> shell_;
  FakeSystemClock clock_;
  CountingHttpClient countingHttp_;
  std::unique_ptr<CurlHttpClient> curlHttp_;
  std::unique_ptr<AppContext> ctx_;
  std::unique_ptr<MainApplication> app_;
};

}  // namespace qv::test
