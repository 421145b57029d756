// Reading one quote answer as it arrives: GB18030 bytes to a QuoteRecord.
#include <benchmark/benchmark.h>

#include <string>

#include "common/encoding.h"
#include "market/quote.h"

namespace {

const std::string& AnswerBytes() {
  static const std::string bytes = qv::EncodeGb18030(
      "var hq_str_sh601006=\"大秦铁路,6.980,6.970,7.010,7.030,6.960,7.000,7.010,19832015,"
      "138997436.000,279400,7.000,563600,6.990,608200,6.980,339500,6.970,212300,6.960,"
      "349500,7.010,560900,7.020,516500,7.030,406600,7.040,335000,7.050,2024-06-14,15:00:00,00,"
      "D|1900|2363372.00\";\n");
  return bytes;
}

// What FetchQuote does with a body: decode, then parse.
void BM_DecodeAndParseQuote(benchmark::State& state) {
  const std::string& bytes = AnswerBytes();
  qv::QuoteRecord quote;
  for (auto _ : state) {
    bool ok = qv::ParseQuoteAnswer(qv::DecodeQuoteBody(bytes), "sh601006", quote);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(quote);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeAndParseQuote);

// The same with a fresh record each time (as LookupStockName does).
void BM_DecodeAndParseQuoteFreshRecord(benchmark::State& state) {
  const std::string& bytes = AnswerBytes();
  for (auto _ : state) {
    qv::QuoteRecord quote;
    bool ok = qv::ParseQuoteAnswer(qv::DecodeQuoteBody(bytes), "sh601006", quote);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(quote);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeAndParseQuoteFreshRecord);

void BM_ParseQuoteOnly(benchmark::State& state) {
  const std::string text = qv::DecodeGb18030(AnswerBytes());
  qv::QuoteRecord quote;
  for (auto _ : state) {
    bool ok = qv::ParseQuoteAnswer(text, "sh601006", quote);
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseQuoteOnly);

// For comparison: the converter over the whole body.
void BM_DecodeWholeBody(benchmark::State& state) {
  const std::string& bytes = AnswerBytes();
  for (auto _ : state) benchmark::DoNotOptimize(qv::DecodeGb18030(bytes));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeWholeBody);

void BM_DecodeQuoteBody(benchmark::State& state) {
  const std::string& bytes = AnswerBytes();
  for (auto _ : state) benchmark::DoNotOptimize(qv::DecodeQuoteBody(bytes));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeQuoteBody);

}  // namespace

BENCHMARK_MAIN();
