#pragma once
// Shell services for tests: the real clipboard of the offscreen platform and
// a desktop folder of the test's choosing; addresses are recorded instead of
// opened, and the screen size and notification area are set by the test.
#include <QSize>
#include <QString>
#include <QStringList>

#include "platform/shell_services.h"

namespace qv::test {

class FakeShell : public QtShellServices {
 public:
  explicit FakeShell(QString desktop = {}) : QtShellServices(desktop) {}

  bool OpenUrl(const QString& url) override {
    opened.append(url);
    return true;
  }
  QSize ScreenSize() const override { return screen; }
  bool TrayAvailable() const override { return tray; }

  QStringList opened;
  QSize screen{1280, 1024};
  bool tray = false;
};

}  // namespace qv::test
