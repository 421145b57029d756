// GB18030 both ways and the "|" splitting rule on decoded text.
#include "fuzz/fuzz_check.h"
#include "common/encoding.h"
#include "common/text.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view bytes = qv::fuzz::Bytes(data, size);
  const std::string text = qv::DecodeGb18030(bytes);
  QV_FUZZ_CHECK(qv::fuzz::IsUtf8(text));
  QV_FUZZ_CHECK(qv::DecodeGb18030(qv::EncodeGb18030(text)) == text);  // nothing lost on a save
  (void)qv::EncodeGb18030(bytes);  // bytes that may not be UTF-8

  // Fields joined again give the text, less the empty field after a last "|".
  const std::vector<std::string> fields = qv::SplitFields(text, "|");
  std::string joined;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) joined += '|';
    joined += fields[i];
  }
  if (!text.empty() && text.back() == '|') joined += '|';
  QV_FUZZ_CHECK(joined == text);
  const std::size_t max = size % 7;
  const std::vector<std::string> some = qv::SplitFields(text, "|", max);
  if (max > 0) QV_FUZZ_CHECK(some.size() <= max);
  for (std::size_t i = 0; i < some.size() && i < fields.size(); ++i) QV_FUZZ_CHECK(some[i] == fields[i]);
  for (const std::string& line : qv::SplitLines(text)) QV_FUZZ_CHECK(line.find('\n') == std::string::npos);
  return 0;
}
