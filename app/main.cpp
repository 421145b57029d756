#include <QApplication>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/app_context.h"
#include "app/font_warmup.h"
#include "platform/qt_paths.h"
#include "platform/shell_services.h"
#include "app/startup.h"
#include "platform/curl_http_client.h"
#include "platform/dialogs.h"
#include "platform/timedate_clock.h"
#include "platform/worker.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  qv::FontConfigWarmup fonts;
  QApplication app(argc, argv);
  fonts.Join();

  qv::QtDialogs dialogs;
  qv::CurlHttpClient http;
  qv::QtShellServices shell;
  qv::TimedateClock clock;
  qv::AppContext context(qv::ToPath(QCoreApplication::applicationDirPath()),
                         QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString(),
                         {http, dialogs, shell, &clock});

  int rc = 0;
  {
    std::unique_ptr<qv::MainApplication> program = qv::StartApplication(context);
    if (!program->handedOff) {
      dialogs.SetParent(program->window.get());
      program->window->show();
      rc = app.exec();
      dialogs.SetParent(nullptr);
    }
  }

  if (!qv::ShutdownWorkers(std::chrono::milliseconds(1500))) {
    // A worker still sits in a request: end without running destructors.
    std::fflush(nullptr);
    std::_Exit(rc);
  }
  return rc;
}
