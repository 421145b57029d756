// Fee calculator and note file timings.
//
//   qv_bench_calculator    run the benchmarks
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include "calculator/multi_buy.h"
#include "calculator/single_trade.h"
#include "notepad/note_cipher.h"
#include "notepad/note_file.h"

namespace {

qv::SingleTradeFields WorkedTrade() {
  qv::SingleTradeFields f;
  f.buyPrice = "10";
  f.buyShares = "1000";
  f.sellPrice = "10.5";
  f.sellShares = "1000";
  return f;
}

// One recomputation after a change of an input box: texts in, label texts out.
void BM_RecalculateSingleTrade(benchmark::State& state) {
  const qv::SingleTradeFields f = WorkedTrade();
  for (auto _ : state) benchmark::DoNotOptimize(qv::RecalculateSingleTrade(f));
}
BENCHMARK(BM_RecalculateSingleTrade)->Unit(benchmark::kMicrosecond);

// Break-even search from 10.00 for 100,000 shares (ends at 10.08).
void BM_BreakEvenSearch100k(benchmark::State& state) {
  qv::SingleTradeFields f = WorkedTrade();
  f.buyPrice = "10.00";
  f.buyShares = "100000";
  for (auto _ : state) {
    qv::SingleBreakEven r = qv::FindBreakEvenSellPrice(f);
    if (r.breakEven != "10.08") state.SkipWithError("wrong break-even price");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_BreakEvenSearch100k)->Unit(benchmark::kMicrosecond);

// A search that never breaks even (100% commission) until it gives up.
void BM_BreakEvenSearchGivesUp(benchmark::State& state) {
  qv::SingleTradeFields f = WorkedTrade();
  f.fees.commissionRate = "1000";
  for (auto _ : state) {
    qv::SingleBreakEven r = qv::FindBreakEvenSellPrice(f);
    if (r.status != qv::BreakEvenStatus::NotFound) state.SkipWithError("expected to give up");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_BreakEvenSearchGivesUp)->Unit(benchmark::kMillisecond);

void BM_MultiBreakEvenSearch(benchmark::State& state) {
  qv::MultiBuyFields f;
  f.purchases = {"10|1000", "9|1000"};
  f.soldShares = "2000";
  for (auto _ : state) {
    qv::MultiBreakEven r = qv::FindMultiBreakEven(f);
    if (r.breakEven != "9.57") state.SkipWithError("wrong break-even price");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_MultiBreakEvenSearch)->Unit(benchmark::kMicrosecond);

const std::string& NoteOf4k() {
  static const std::string note = [] {
    std::string s;
    while (s.size() < 4096) s += "证券账号 A123456789 银行卡 6222 0200 1234 5678\r\n";
    return s;
  }();
  return note;
}

void BM_NoteEncrypt(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qv::EncryptNote(NoteOf4k(), "947"));
}
BENCHMARK(BM_NoteEncrypt)->Unit(benchmark::kMillisecond);

void BM_NoteDecrypt(benchmark::State& state) {
  const std::string file = qv::EncryptNote(NoteOf4k(), "947");
  for (auto _ : state) benchmark::DoNotOptimize(qv::DecryptNote(file, "947"));
}
BENCHMARK(BM_NoteDecrypt)->Unit(benchmark::kMillisecond);

// What the notepad tab does: read the file with the password, then save it
// again (atomic replace, fsync included).
void BM_NoteReadThenSave(benchmark::State& state) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("qv-bench-jsb-" + std::to_string(::getpid()) + ".data");
  qv::SaveNoteFile(file, "note", "947");
  for (auto _ : state) {
    std::optional<std::string> note = qv::ReadNoteFile(file, "947");
    if (!note || !qv::SaveNoteFile(file, *note, "947")) state.SkipWithError("note round trip");
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_NoteReadThenSave)->Unit(benchmark::kMillisecond);

// Each click of the notepad tab on its own (both run on the window thread):
// reading the note with its password, and saving it under a new password,
// each with its key derivation.
class NoteFileFixture : public benchmark::Fixture {
 public:
  void SetUp(benchmark::State&) override {
    file = std::filesystem::temp_directory_path() /
           ("qv-bench-jsb-" + std::to_string(::getpid()) + "-f.data");
    qv::SaveNoteFile(file, NoteOf4k(), "s3cret 密码");
  }
  void TearDown(benchmark::State&) override { std::filesystem::remove(file); }
  std::filesystem::path file;
};

BENCHMARK_DEFINE_F(NoteFileFixture, Read)(benchmark::State& state) {
  for (auto _ : state) {
    std::optional<std::string> note = qv::ReadNoteFile(file, "s3cret 密码");
    if (!note || note->empty()) state.SkipWithError("note not read");
  }
}
BENCHMARK_REGISTER_F(NoteFileFixture, Read)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_DEFINE_F(NoteFileFixture, Save)(benchmark::State& state) {
  for (auto _ : state) {
    if (!qv::SaveNoteFile(file, NoteOf4k(), "s3cret 密码")) state.SkipWithError("note not saved");
  }
}
BENCHMARK_REGISTER_F(NoteFileFixture, Save)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
