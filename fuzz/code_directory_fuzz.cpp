// The code directory "dm.data" and the downloaded "/dm.txt": any bytes
// load, the fast decoder reads as the plain one, and the searches walk the
// result.
#include "fuzz/fuzz_check.h"
#include "common/encoding.h"
#include "common/text.h"
#include "market/directory.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view bytes = qv::fuzz::Bytes(data, size);
  QV_FUZZ_CHECK(qv::DecodeDirectoryBytes(bytes) == qv::DecodeGb18030(bytes));
  const qv::DirectorySnapshot directory = qv::ParseDirectory(bytes);
  QV_FUZZ_CHECK(directory != nullptr);
  for (std::size_t i = 0; i < directory->size(); ++i) {
    const qv::DirectoryEntry e = directory->entry(i);
    QV_FUZZ_CHECK(!e.name.empty());
    QV_FUZZ_CHECK(directory->joined(i) == e.name + "|" + e.abbreviation + "|" + e.code);
    QV_FUZZ_CHECK(directory->lowerAbbreviation(i) == qv::AsciiLower(e.abbreviation));
  }
  const std::string part(bytes.substr(0, 3));
  (void)qv::SearchByCode(*directory, part);
  (void)qv::SearchByAbbreviation(*directory, part);
  (void)qv::IsValidDirectoryBody(bytes);
  return 0;
}
