// The quote service's answer: decoding and parsing of any body.
#include "fuzz/fuzz_check.h"
#include "common/encoding.h"
#include "market/quote.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view body = qv::fuzz::Bytes(data, size);
  const std::string text = qv::DecodeQuoteBody(body);
  QV_FUZZ_CHECK(text == qv::DecodeGb18030(body));  // the fast path reads as the plain one
  for (const char* code : {"sh600000", "sz000002", ""}) {
    qv::QuoteRecord record;
    const qv::QuoteRecord before = record;
    if (!qv::ParseQuoteAnswer(text, code, record)) QV_FUZZ_CHECK(record.Name == before.Name);
  }
  return 0;
}
