#pragma once
// A started program on a temporary directory of its own, with fake dialogs
// and shell and an HTTP client that answers nothing.
#include "app/main_window_controller.h"
#include "support/program_fixture.h"

namespace qv::test {

class MainWindowFixture : public ProgramFixture {
 protected:
  void Start() { StartProgram({.realHttp = false}); }

  MainWindowController& Controller() { return *app_->windowController; }

  template <class T>
  T* Find(const char* name) {
    return Window().findChild<T*>(QString::fromUtf8(name));
  }

  CountingHttpClient& http_ = countingHttp_;
};

}  // namespace qv::test
