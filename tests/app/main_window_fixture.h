#pragma once
// A started program on a temporary directory of its own, with fake dialogs,
// shell and HTTP client.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/app_context.h"
#include "app/main_window_controller.h"
#include "app/qt_paths.h"
#include "app/startup.h"
#include "platform/worker.h"
#include "support/counting_http_client.h"
#include "support/fake_dialogs.h"
#include "support/fake_shell.h"
#include "ui/main_window.h"

namespace qv::test {

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(desktop_.isValid());
    shell_ = std::make_unique<FakeShell>(desktop_.path());
  }

  // Workers started by the window's timers use the fake services below;
  // they end before the services do.
  void TearDown() override {
    EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkers() == 0; }, 15000));
    app_.reset();
    ctx_.reset();
  }

  void Start() {
    ctx_ = std::make_unique<AppContext>(ToPath(dir_.path()), "quorvane",
                                        AppServices{http_, dialogs_, *shell_});
    app_ = StartApplication(*ctx_);
  }

  MainWindow& Window() { return *app_->window; }
  MainWindowController& Controller() { return *app_->windowController; }

  template <class T>
  T* Find(const char* name) {
    return Window().findChild<T*>(QString::fromUtf8(name));
  }

  std::filesystem::path ProgramDir() const { return ToPath(dir_.path()); }

  QTemporaryDir dir_;
  QTemporaryDir desktop_;
  FakeDialogs dialogs_;
  CountingHttpClient http_;
  std::unique_ptr<FakeShell> shell_;
  std::unique_ptr<AppContext> ctx_;
  std::unique_ptr<MainApplication> app_;
};

}  // namespace qv::test
