// Opens the main window on a program directory and saves a picture of it:
//   quorvane-shot <program-dir> <picture.png> [tab name] [--after-refresh]
// or measures the start-up to the first painted window:
//   quorvane-shot --first-paint <program-dir>
// Message boxes are printed to stderr instead of shown.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "platform/app_context.h"
#include "app/font_warmup.h"
#include "platform/qt_paths.h"
#include "platform/shell_services.h"
#include "app/startup.h"
#include "first_paint.h"
#include "platform/curl_http_client.h"
#include "platform/dialogs.h"
#include "platform/worker.h"
#include "ui/main_window.h"
#include "watchlist/watch_list.h"
#include "watchlist/watch_list_controller.h"

namespace {

// Nobody answers message boxes here: each is printed and taken as OK.
class PrintedDialogs : public qv::Dialogs {
 public:
  qv::MessageResult Message(const QString& text, const QString& caption,
                            qv::MessageButtons) override {
    std::fprintf(stderr, "message [%s] %s\n", qPrintable(caption), qPrintable(text));
    return qv::MessageResult::Ok;
  }
  QString BrowseFolder(const QString&) override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
  qv::tools::StartClock::Begin();
  // --after-refresh: the picture is taken after one refresh pass of the
  // watch list and the profit calculation, instead of after two seconds.
  bool afterRefresh = false;
  if (argc >= 2 && std::strcmp(argv[argc - 1], "--after-refresh") == 0) {
    afterRefresh = true;
    --argc;
  }
  const bool firstPaint = argc == 3 && std::strcmp(argv[1], "--first-paint") == 0;
  if (argc != 3 && !(argc == 4 && !firstPaint)) {
    std::fprintf(stderr,
                 "usage: quorvane-shot <program-dir> <picture.png> [tab name] [--after-refresh]\n"
                 "       quorvane-shot --first-paint <program-dir>\n");
    return 2;
  }
  qv::FontConfigWarmup fonts;
  QApplication app(argc, argv);
  fonts.Join();
  const QString dir = QDir(QString::fromLocal8Bit(argv[firstPaint ? 2 : 1])).absolutePath();
  const QString picture = firstPaint ? QString() : QString::fromLocal8Bit(argv[2]);

  PrintedDialogs dialogs;
  qv::CurlHttpClient http;
  qv::QtShellServices shell;
  qv::AppContext context(qv::ToPath(dir), "quorvane", {http, dialogs, shell});

  int rc = 0;
  {
    std::unique_ptr<qv::MainApplication> program = qv::StartApplication(context);
    qv::MainWindow* window = program->window.get();
    if (argc == 4) {
      const int tab = window->FindTabByName(QString::fromLocal8Bit(argv[3]));
      if (tab < 0) std::fprintf(stderr, "no tab named %s\n", argv[3]);
      else window->Tabs()->setCurrentIndex(tab);
    }
    if (firstPaint) {
      qv::tools::QuitAfterFirstPaint(window);
    } else {
      auto save = [&] {
        const bool saved = window->grab().save(picture, "PNG");
        if (saved) std::printf("%s\n", qPrintable(picture));
        else std::fprintf(stderr, "could not save %s\n", qPrintable(picture));
        QCoreApplication::exit(saved ? 0 : 1);
      };
      if (!afterRefresh) {
        QTimer::singleShot(2000, window, save);
      } else {
        qv::WatchListController& watch = *program->watchList;
        QTimer::singleShot(300, window, [&watch] { watch.StartLiveRefresh(); });
        auto* poll = new QTimer(window);
        QObject::connect(poll, &QTimer::timeout, window, [&watch, poll, save] {
          if (watch.List().RefreshBusyFlag != 0) return;
          poll->stop();
          watch.CalculateProfits();
          QTimer::singleShot(200, save);
        });
        QTimer::singleShot(400, poll, [poll] { poll->start(50); });
      }
    }
    window->show();
    rc = app.exec();
  }
  if (!qv::ShutdownWorkers(std::chrono::milliseconds(1500))) {
    std::fflush(nullptr);
    std::_Exit(rc);
  }
  return rc;
}
