#include "watchlist/watch_list_file.h"

#include "common/encoding.h"
#include "common/file_io.h"
#include "common/text.h"

namespace qv {
namespace {

constexpr std::size_t kStoredFields = 5;

void AppendLine(std::string& out, const WatchEntry& e) {
  out += e.Code;
  out += '|';
  out += e.Name;
  out += '|';
  out += e.EntryPrice;
  out += '|';
  out += e.ShareCount;
  out += '|';
  out += e.BuyReason;
}

}  // namespace

std::vector<WatchEntry> ParseWatchListFile(std::string_view bytes) {
  std::vector<WatchEntry> entries;
  // Decoding first: a "|" byte inside a double-byte character is no longer
  // a "|" character, so it cannot split a field.
  const std::string text = DecodeGb18030(bytes);
  for (const std::string& line : SplitLines(text)) {
    std::vector<std::string> fields = SplitFields(line, "|", kStoredFields);
    // An empty reason ends the line in "|", and the empty last field is dropped.
    if (fields.size() == kStoredFields - 1) fields.emplace_back();
    if (fields.size() < kStoredFields) continue;
    if (fields[0].empty()) continue;
    WatchEntry& e = entries.emplace_back();
    e.Code = std::move(fields[0]);
    e.Name = std::move(fields[1]);
    e.EntryPrice = std::move(fields[2]);
    e.ShareCount = std::move(fields[3]);
    e.BuyReason = std::move(fields[4]);
  }
  return entries;
}

std::string FormatWatchListFile(const std::vector<WatchEntry>& entries) {
  std::string text;
  text.reserve(entries.size() * 48);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += "\r\n";
    AppendLine(text, entries[i]);
  }
  return EncodeGb18030(text);
}

void LoadWatchList(const std::filesystem::path& file, WatchList& list) {
  std::vector<WatchEntry> entries;
  if (std::optional<std::string> bytes = ReadFileBytes(file)) entries = ParseWatchListFile(*bytes);
  WatchListChange change(list);
  change.Entries() = std::move(entries);
}

bool SaveWatchList(const std::filesystem::path& file, const WatchList& list) {
  std::string bytes;
  list.Visit([&](const std::vector<WatchEntry>& entries) { bytes = FormatWatchListFile(entries); });
  return WriteFileAtomic(file, bytes);
}

}  // namespace qv
