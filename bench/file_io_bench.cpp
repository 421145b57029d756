// Saves as the program makes them: the watch list of 200 entries (file and
// folder synced), and the settings writes of the start, which find their
// value already stored and write nothing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/settings.h"
#include "support/temp_dir.h"
#include "watchlist/watch_list_file.h"

namespace qv {
namespace {

std::vector<WatchEntry> TwoHundredEntries() {
  std::vector<WatchEntry> entries(200);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    WatchEntry& e = entries[i];
    e.Code = (i % 2 ? "sz" : "sh") + std::to_string(600000 + i);
    e.Name = "浦发银行";
    e.EntryPrice = "10.5";
    e.ShareCount = "1000";
    e.BuyReason = "短线，止损9.5";
  }
  return entries;
}

// Beside the build, on the disk the program runs from.
test::TempDir& Dir() {
  static test::TempDir dir((std::filesystem::current_path() / "qv-bench-files").string());
  return dir;
}

void BM_SaveWatchList200(benchmark::State& state) {
  const std::string bytes = FormatWatchListFile(TwoHundredEntries());
  const std::filesystem::path file = Dir() / "zxg.data";
  bool ok = true;
  for (auto _ : state) ok = WriteFileAtomic(file, bytes) && ok;
  if (!ok) state.SkipWithError("save failed");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveWatchList200)->Unit(benchmark::kMillisecond)->MinTime(2);

// The start writes "运行次数" empty, and the fee defaults when they are
// empty; on every start after the first they are stored already.
void BM_StartSettingsWritesUnchanged(benchmark::State& state) {
  const std::filesystem::path file = Dir() / kSettingsFileName;
  WriteSetting(file, "通用部分", "运行次数", "");
  WriteSetting(file, "main", "印花税率", "1.0");
  bool ok = true;
  for (auto _ : state) {
    ok = WriteSetting(file, "通用部分", "运行次数", "") && ok;
    ok = WriteSetting(file, "通用部分", "运行次数", "") && ok;  // the first tick of 时钟1
  }
  if (!ok) state.SkipWithError("write failed");
}
BENCHMARK(BM_StartSettingsWritesUnchanged)->Unit(benchmark::kMicrosecond);

// A changed value, for comparison: one durable save.
void BM_SettingsWriteChanged(benchmark::State& state) {
  const std::filesystem::path file = Dir() / kSettingsFileName;
  int n = 0;
  bool ok = true;
  for (auto _ : state) ok = WriteSetting(file, "alter", "bjjg1", std::to_string(n++)) && ok;
  if (!ok) state.SkipWithError("write failed");
}
BENCHMARK(BM_SettingsWriteChanged)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
