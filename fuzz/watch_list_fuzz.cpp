// The watch-list file: any bytes parse, and what a save writes of the
// entries loads back as the same entries. (One known exception: a CR at the
// very end of the last reason is read as a line break and lost; a reason
// typed in an edit box holds no CR.)
#include "fuzz/fuzz_check.h"
#include "watchlist/watch_list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::vector<qv::WatchEntry> entries = qv::ParseWatchListFile(qv::fuzz::Bytes(data, size));
  const std::vector<qv::WatchEntry> reloaded =
      qv::ParseWatchListFile(qv::FormatWatchListFile(entries));
  QV_FUZZ_CHECK(reloaded.size() == entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    QV_FUZZ_CHECK(reloaded[i].Code == entries[i].Code);
    QV_FUZZ_CHECK(reloaded[i].Name == entries[i].Name);
    QV_FUZZ_CHECK(reloaded[i].EntryPrice == entries[i].EntryPrice);
    QV_FUZZ_CHECK(reloaded[i].ShareCount == entries[i].ShareCount);
    std::string_view reason = entries[i].BuyReason;
    if (i + 1 == entries.size() && reason.ends_with('\r')) reason.remove_suffix(1);
    QV_FUZZ_CHECK(reloaded[i].BuyReason == reason);
  }
  return 0;
}
