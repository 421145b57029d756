#include "market/directory.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "common/encoding.h"
#include "common/file_io.h"
#include "common/text.h"

namespace qv {
namespace {

bool HasUpperAscii(std::string_view text) {
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// The scans below take eight bytes a step: a word holds them first byte
// lowest, and a mask marks bytes by their high bit.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

std::uint64_t Load(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  if constexpr (std::endian::native != std::endian::little) {
    std::uint64_t little = 0;
    for (int i = 0; i < 8; ++i) little |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    word = little;
  }
  return word;
}

// The mask of the bytes of `word` equal to `c`, exactly (no carry between
// bytes).
std::uint64_t Equal(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return ~(((x & ~kHigh) + ~kHigh) | x | ~kHigh);
}

// The first place at or after `at` of a byte that `match` marks; `size`
// when there is none. `match` takes a word and marks each byte on its own.
template <class Match>
std::size_t FindBytes(const char* p, std::size_t size, std::size_t at, Match match) {
  for (; at + 8 <= size; at += 8) {
    if (const std::uint64_t marked = match(Load(p + at))) {
      return at + static_cast<std::size_t>(std::countr_zero(marked) / 8);
    }
  }
  for (; at < size; ++at) {
    if (match(std::uint64_t{static_cast<unsigned char>(p[at])}) & 0x80) return at;
  }
  return size;
}

// Calls `visit(at)` for each place of a byte that `match` marks, in order.
template <class Match, class Visit>
void ForEachMarked(std::string_view text, Match match, Visit visit) {
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    for (std::uint64_t marked = match(Load(text.data() + at)); marked != 0; marked &= marked - 1) {
      visit(at + static_cast<std::size_t>(std::countr_zero(marked) / 8));
    }
  }
  for (; at < text.size(); ++at) {
    if (match(std::uint64_t{static_cast<unsigned char>(text[at])}) & 0x80) visit(at);
  }
}

std::size_t CountLineFeeds(std::string_view text) {
  std::size_t count = 0;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    // One bit a matching byte, summed into the top byte.
    count += static_cast<std::size_t>(((Equal(Load(text.data() + at), '\n') >> 7) * kOnes) >> 56);
  }
  return count + static_cast<std::size_t>(std::count(text.begin() + at, text.end(), '\n'));
}

std::size_t NextNonAscii(std::string_view text, std::size_t at) {
  return FindBytes(text.data(), text.size(), at, [](std::uint64_t word) { return word & kHigh; });
}

// The end of the run of bytes to convert that starts at `at`, a byte of
// 0x80 and above: the next LF, or the next byte below 0x80 that follows
// another one.
std::size_t RunEnd(std::string_view text, std::size_t at) {
  for (++at; at + 8 <= text.size(); at += 8) {
    const std::uint64_t word = Load(text.data() + at);
    const std::uint64_t ascii = ~word & kHigh;
    const std::uint64_t afterAscii = (ascii << 8) | (IsAscii(text[at - 1]) ? 0x80 : 0);
    if (const std::uint64_t end = (ascii & afterAscii) | Equal(word, '\n')) {
      return at + static_cast<std::size_t>(std::countr_zero(end) / 8);
    }
  }
  for (; at < text.size() && text[at] != '\n'; ++at) {
    if (IsAscii(text[at]) && IsAscii(text[at - 1])) break;
  }
  return at;
}

}  // namespace

Directory::Directory(std::string text) : lines_(std::move(text)) {
  const std::string_view all(lines_);
  rows_.reserve(CountLineFeeds(all) + 1);
  // One pass over the "|" and LF of the text. Lines are cut as SplitLines
  // cuts them (at LF, one CR before it dropped, a last line without a break
  // kept), and the first three "|" of a line bound the fields that
  // SplitFields(line, "|", 5) starts with.
  std::size_t start = 0;
  std::size_t bars[3];
  int found = 0;
  const auto endLine = [&](std::size_t lf) {
    std::size_t end = lf;
    if (end > start && all[end - 1] == '\r') --end;
    // No "|", an empty name, or a "|" that ends the line and adds no field.
    if (found > 0 && bars[0] != start && bars[0] + 1 != end) {
      const std::size_t abbreviationEnd = found > 1 ? bars[1] : end;
      const std::size_t codeBegin = found > 1 ? bars[1] + 1 : end;
      const std::size_t codeEnd = found > 2 ? bars[2] : end;
      AddRow(start, end - start, bars[0] - start, abbreviationEnd - bars[0] - 1,
             codeEnd - codeBegin, found > 1);
    }
    start = lf + 1;
    found = 0;
  };
  ForEachMarked(
      all, [](std::uint64_t word) { return Equal(word, '|') | Equal(word, '\n'); },
      [&](std::size_t at) {
        if (all[at] == '\n') {
          endLine(at);
        } else if (found < 3) {
          bars[found++] = at;
        }
      });
  if (start < all.size()) endLine(all.size());
}

void Directory::AddRow(std::size_t item, std::size_t itemSize, std::size_t nameSize,
                       std::size_t abbreviationSize, std::size_t codeSize, bool joinedInItem) {
  Row row{item, itemSize, item, nameSize, abbreviationSize, codeSize, 0};
  if (!joinedInItem) {
    // Two fields: the joined text is the line and a "|".
    row.joined = lines_.size() + extra_.size();
    extra_.append(lines_, item, itemSize).push_back('|');
  }
  row.lower = row.joined + nameSize + 1;
  const std::string_view abbreviation = View(row.lower, abbreviationSize);
  if (HasUpperAscii(abbreviation)) {
    row.lower = lines_.size() + extra_.size();
    extra_ += AsciiLower(abbreviation);
  }
  rows_.push_back(row);
}

void Directory::Append(const DirectoryEntry& entry, std::string_view item) {
  const std::size_t at = lines_.size() + extra_.size();
  extra_.append(item)
      .append(entry.name)
      .append("|")
      .append(entry.abbreviation)
      .append("|")
      .append(entry.code);
  Row row{at, item.size(), at + item.size(), entry.name.size(), entry.abbreviation.size(),
          entry.code.size(), 0};
  row.lower = lines_.size() + extra_.size();
  extra_ += AsciiLower(entry.abbreviation);
  rows_.push_back(row);
}

DirectoryEntry Directory::entry(std::size_t i) const {
  const Row& row = rows_[i];
  const std::string_view joined = View(row.joined, JoinedSize(row));
  return DirectoryEntry{std::string(joined.substr(0, row.nameSize)),
                        std::string(joined.substr(row.nameSize + 1, row.abbreviationSize)),
                        std::string(joined.substr(row.nameSize + 1 + row.abbreviationSize + 1))};
}

std::vector<DirectoryEntry> Directory::entries() const {
  std::vector<DirectoryEntry> all;
  all.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) all.push_back(entry(i));
  return all;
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
  return std::make_shared<const Directory>(DecodeDirectoryBytes(bytes));
}

// A byte below 0x80 at a character boundary is that ASCII character. Two
// such bytes in a row are never both inside one GB18030 sequence (its first
// byte is 0x81 and above, and so is the third of a four-byte one), and no
// valid sequence holds an LF; so wherever the converter stands, the place
// after two bytes below 0x80, and that of an LF, is a boundary (a byte it
// cannot convert is skipped alone). A run that starts with a byte of 0x80
// and above ends at the first such place; the runs go to the converter in
// one call, each followed by an LF, which it gives back as it was.
std::string DecodeDirectoryBytes(std::string_view bytes) {
  std::vector<std::size_t> runs;  // begin and end of each
  std::string packed;
  packed.reserve(bytes.size());
  for (std::size_t at = NextNonAscii(bytes, 0); at < bytes.size(); at = NextNonAscii(bytes, at)) {
    const std::size_t end = RunEnd(bytes, at);
    packed.append(bytes.substr(at, end - at)).push_back('\n');
    runs.push_back(at);
    runs.push_back(end);
    at = end;
  }
  if (runs.empty()) return std::string(bytes);

  const std::string decoded = DecodeGb18030(packed);
  std::string text;
  text.reserve(bytes.size() - packed.size() + decoded.size());
  std::size_t copied = 0;  // of bytes
  std::size_t taken = 0;   // of decoded
  for (std::size_t i = 0; i < runs.size(); i += 2) {
    const std::size_t lf = decoded.find('\n', taken);
    if (lf == std::string::npos) return DecodeGb18030(bytes);  // no converter
    text.append(bytes.substr(copied, runs[i] - copied));
    text.append(decoded, taken, lf - taken);
    copied = runs[i + 1];
    taken = lf + 1;
  }
  text.append(bytes.substr(copied));
  return text;
}

DirectorySnapshot LoadDirectory(const std::filesystem::path& path) {
  // A missing or unreadable file, or a folder, is no directory.
  const std::optional<std::string> bytes = ReadFileBytes(path);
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
    if (ContainsText(directory.joined(i), s)) items.emplace_back(directory.joined(i));
  }
  return items;
}

std::vector<std::string> SearchByAbbreviation(const Directory& directory, std::string_view text) {
  const std::string s = AsciiLower(text);
  std::vector<std::string> items;
  for (std::size_t i = 0; i < directory.size(); ++i) {
    if (ContainsText(directory.lowerAbbreviation(i), s)) items.emplace_back(directory.joined(i));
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
  // An entry needs a "|" in a text that is not empty.
  const Directory directory(DecodeDirectoryBytes(body));
  for (std::size_t i = 0; i < directory.size(); ++i) {
    if (IsStockCode(directory.entry(i).code)) return true;
  }
  return false;
}

DirectorySnapshot DownloadDirectory(HttpClient& http, const std::string& updateHost,
                                    const std::filesystem::path& dmPath) {
  // Only a body proven whole may replace the file: a cut one would lose stocks.
  const std::optional<std::string> body = http.GetWhole("http://" + updateHost + "/dm.txt");
  if (body && IsValidDirectoryBody(*body)) WriteFileAtomic(dmPath, *body);
  return LoadDirectory(dmPath);
}

}  // namespace qv
