// The code directory on the tab: loading it at startup, and one keystroke in
// either search box with the pick list refilled and repainted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "platform/app_context.h"
#include "platform/shell_services.h"
#include "market/directory_controller.h"
#include "market/directory_data.h"
#include "platform/curl_http_client.h"
#include "platform/dialogs.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
  Fixture() {
    dir = fs::temp_directory_path() / "qv-directory-bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    context = std::make_unique<qv::AppContext>(dir, "quorvane",
                                               qv::AppServices{http, dialogs, shell});
    context->paths = qv::AppPaths::In(dir, "quorvane");
    qv::WriteDefaultDirectoryIfMissing(context->paths.directoryFile);
    page.resize(842, 600);
    controls.code = new QLineEdit(&page);
    controls.abbreviation = new QLineEdit(&page);
    controls.indexButton = new QPushButton(QStringLiteral("分类指数↓"), &page);
    controls.stockList = new QListView(&page);
    controls.indexList = new QListWidget(&page);
    controls.stockList->setGeometry(10, 40, 300, 300);
    controls.stockList->setUniformItemSizes(true);  // as the list editor makes it
    page.show();
    controller = std::make_unique<qv::DirectoryController>(*context, controls);
    controller->LoadDirectory();
    controls.stockList->show();
    QApplication::processEvents();
  }
  ~Fixture() {
    controller.reset();
    fs::remove_all(dir);
  }

  fs::path dir;
  qv::CurlHttpClient http;
  qv::QtDialogs dialogs;
  qv::QtShellServices shell;
  std::unique_ptr<qv::AppContext> context;
  QWidget page;
  qv::DirectoryControls controls;
  std::unique_ptr<qv::DirectoryController> controller;
};

Fixture& Shared() {
  static Fixture* f = new Fixture;
  return *f;
}

void BM_LoadDirectoryAtStartup(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    f.controller->LoadDirectory();
    benchmark::DoNotOptimize(f.controller->Current());
  }
  state.counters["stocks"] = static_cast<double>(f.controller->Current()->size());
}
BENCHMARK(BM_LoadDirectoryAtStartup)->Unit(benchmark::kMillisecond);

// Alternates between a short and a longer text so that every keystroke
// changes the list: `wide` matches many stocks, `narrow` a few.
void Keystroke(benchmark::State& state, QLineEdit* box, void (qv::DirectoryController::*search)(),
               const QString& wide, const QString& narrow) {
  Fixture& f = Shared();
  bool flip = false;
  for (auto _ : state) {
    {
      const QSignalBlocker block(box);
      box->setText(flip ? narrow : wide);
    }
    (f.controller.get()->*search)();
    f.controls.stockList->show();
    f.controls.stockList->repaint();
    flip = !flip;
  }
  state.counters["listed"] = f.controls.stockList->model()->rowCount();
}

void BM_AbbreviationKeystroke(benchmark::State& state) {
  Fixture& f = Shared();
  Keystroke(state, f.controls.abbreviation, &qv::DirectoryController::SearchByAbbreviation,
            QStringLiteral("s"), QStringLiteral("st"));
}
BENCHMARK(BM_AbbreviationKeystroke)->Unit(benchmark::kMillisecond);

void BM_CodeKeystroke(benchmark::State& state) {
  Fixture& f = Shared();
  Keystroke(state, f.controls.code, &qv::DirectoryController::SearchByCode, QStringLiteral("6"),
            QStringLiteral("600"));
}
BENCHMARK(BM_CodeKeystroke)->Unit(benchmark::kMillisecond);

void BM_EmptyAbbreviationListsAll(benchmark::State& state) {
  Fixture& f = Shared();
  Keystroke(state, f.controls.abbreviation, &qv::DirectoryController::SearchByAbbreviation,
            QString(), QStringLiteral("wka"));
}
BENCHMARK(BM_EmptyAbbreviationListsAll)->Unit(benchmark::kMillisecond);

}  // namespace
