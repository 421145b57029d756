// The launcher file: any bytes parse into entries of two non-empty parts
// that the file can carry, and what a save writes loads back as the same
// entries. (As for the watch list, a CR at the very end of the last path is
// read as a line break and lost, and with it an entry whose path was only
// that CR.)
#include "fuzz/fuzz_check.h"
#include "launcher/launcher_file.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const qv::LauncherList list = qv::ParseLauncherFile(qv::fuzz::Bytes(data, size));
  for (const qv::LauncherEntry& e : list) {
    QV_FUZZ_CHECK(!e.Caption.empty() && !e.Path.empty());
    QV_FUZZ_CHECK(e.Caption.find_first_of("|\n") == std::string::npos);
    QV_FUZZ_CHECK(e.Path.find_first_of("|\n") == std::string::npos);
    QV_FUZZ_CHECK(qv::fuzz::IsUtf8(e.Caption) && qv::fuzz::IsUtf8(e.Path));
  }
  qv::LauncherList expected = list;
  if (!expected.empty() && expected.back().Path.ends_with('\r')) {
    expected.back().Path.pop_back();
    if (expected.back().Path.empty()) expected.pop_back();
  }
  QV_FUZZ_CHECK(qv::ParseLauncherFile(qv::FormatLauncherFile(list)) == expected);
  return 0;
}
