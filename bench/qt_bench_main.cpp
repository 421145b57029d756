// Entry of the benchmarks that need widgets: one QApplication (offscreen
// unless a platform is named), then the benchmarks, then the workers they
// left get two seconds to end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>

#include "platform/worker.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  qv::ShutdownWorkers(std::chrono::milliseconds(2000));
  return 0;
}
