#include "market/directory.h"

#include <exception>
#include <optional>
#include <utility>

#include "common/encoding.h"
#include "common/file_io.h"
#include "common/text.h"

namespace qv {
namespace {

// The entry of one decoded line, or false when the line is no entry.
bool ParseLine(std::string_view line, DirectoryEntry& entry) {
  std::vector<std::string> fields = SplitFields(line, "|", 5);
  if (fields.size() == 2) fields.emplace_back();
  if (fields.size() < 3 || fields[0].empty()) return false;
  entry.name = std::move(fields[0]);
  entry.abbreviation = std::move(fields[1]);
  entry.code = std::move(fields[2]);
  return true;
}

}  // namespace

void Directory::Append(DirectoryEntry entry, std::string item) {
  joined_.push_back(entry.name + "|" + entry.abbreviation + "|" + entry.code);
  lowerAbbreviations_.push_back(AsciiLower(entry.abbreviation));
  entries_.push_back(std::move(entry));
  items_.push_back(std::move(item));
}

DirectoryStore::DirectoryStore() : current_(std::make_shared<const Directory>()) {}

DirectorySnapshot DirectoryStore::Current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

void DirectoryStore::Replace(DirectorySnapshot next) {
  if (!next) next = std::make_shared<const Directory>();
  std::lock_guard lock(mutex_);
  current_.swap(next);
  // The old snapshot is released after the lock, by whoever holds it last.
}

DirectorySnapshot ParseDirectory(std::string_view bytes) {
  auto directory = std::make_shared<Directory>();
  for (std::string& line : SplitLines(DecodeGb18030(bytes))) {
    DirectoryEntry entry;
    if (ParseLine(line, entry)) directory->Append(std::move(entry), std::move(line));
  }
  return directory;
}

DirectorySnapshot LoadDirectory(const std::filesystem::path& path) {
  std::optional<std::string> bytes;
  // A folder or an unreadable file is no directory; reading one throws.
  if (FileExists(path)) {
    try {
      bytes = ReadFileBytes(path);
    } catch (const std::exception&) {
      bytes.reset();
    }
  }
  if (!bytes) return std::make_shared<const Directory>();
  return ParseDirectory(*bytes);
}

bool ContainsText(std::string_view text, std::string_view part) {
  // UTF-8 is self-synchronising: a match never starts inside a character.
  return !text.empty() && text.find(part) != std::string_view::npos;
}

std::vector<std::string> SearchByCode(const Directory& directory, std::string_view text) {
  const std::string s = AsciiLower(text);
  std::vector<std::string> items;
  for (std::size_t i = 0; i < directory.size(); ++i) {
    if (ContainsText(directory.joined(i), s)) items.push_back(directory.joined(i));
  }
  return items;
}

std::vector<std::string> SearchByAbbreviation(const Directory& directory, std::string_view text) {
  const std::string s = AsciiLower(text);
  std::vector<std::string> items;
  for (std::size_t i = 0; i < directory.size(); ++i) {
    if (ContainsText(directory.lowerAbbreviation(i), s)) items.push_back(directory.joined(i));
  }
  return items;
}

std::string PickedStockCode(std::string_view item) {
  std::size_t at = item.rfind('|');
  return at == std::string_view::npos ? std::string() : std::string(item.substr(at + 1));
}

std::string PickedIndexCode(std::string_view item) {
  std::size_t at = item.find('|');
  return at == std::string_view::npos ? std::string() : std::string(item.substr(at + 1));
}

bool IsStockCode(std::string_view code) {
  if (code.size() != 8) return false;
  if (code.substr(0, 2) != "sh" && code.substr(0, 2) != "sz") return false;
  for (char c : code.substr(2)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool IsValidDirectoryBody(std::string_view body) {
  const std::string text = DecodeGb18030(body);
  if (text.empty() || text.find('|') == std::string::npos) return false;
  for (const std::string& line : SplitLines(text)) {
    DirectoryEntry entry;
    if (ParseLine(line, entry) && IsStockCode(entry.code)) return true;
  }
  return false;
}

DirectorySnapshot DownloadDirectory(HttpClient& http, const std::string& updateHost,
                                    const std::filesystem::path& dmPath) {
  const std::string body = http.Get("http://" + updateHost + "/dm.txt");
  if (IsValidDirectoryBody(body)) WriteFileAtomic(dmPath, body);
  return LoadDirectory(dmPath);
}

}  // namespace qv
