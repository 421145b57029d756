#pragma once
// The stock code directory: name, pinyin abbreviation and StockCode of every
// listed stock, loaded from "dm.data", refreshed from the update server, and
// searched by code and by abbreviation. A loaded directory never changes; a
// reload makes a new one and swaps it in as a whole.
#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http_client.h"

namespace qv {

struct DirectoryEntry {
  std::string name;
  std::string abbreviation;
  std::string code;  // StockCode as the file has it

  bool operator==(const DirectoryEntry&) const = default;
};

// The directory in file order (UTF-8). Filled once, by ParseDirectory or by
// Append, then only read, from any thread. The directory holds its texts
// in two buffers; the accessors return views into them, valid while the
// directory lives.
class Directory {
 public:
  Directory() = default;
  // The directory of decoded text, by the line rules of ParseDirectory.
  explicit Directory(std::string text);

  // Appends an entry and its pick-list item text.
  void Append(const DirectoryEntry& entry, std::string_view item);

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // A copy of entry `i`, and copies of all of them in order.
  DirectoryEntry entry(std::size_t i) const;
  std::vector<DirectoryEntry> entries() const;
  // The item of entry `i` for the stock pick list: its line as read.
  std::string_view item(std::size_t i) const { return View(rows_[i].item, rows_[i].itemSize); }

  // Name, abbreviation and code joined by "|", the text the searches list.
  std::string_view joined(std::size_t i) const { return View(rows_[i].joined, JoinedSize(rows_[i])); }
  // The abbreviation with A-Z lowered.
  std::string_view lowerAbbreviation(std::size_t i) const {
    return View(rows_[i].lower, rows_[i].abbreviationSize);
  }

 private:
  // Offsets into lines_, the text as read, and on into extra_, every other
  // text. The joined text of a line with three fields is the start of the
  // line, and a lowered abbreviation without A-Z is the one in the joined
  // text; only the others take room in extra_.
  struct Row {
    std::size_t item, itemSize;
    std::size_t joined, nameSize, abbreviationSize, codeSize;
    std::size_t lower;
  };

  void AddRow(std::size_t item, std::size_t itemSize, std::size_t nameSize,
              std::size_t abbreviationSize, std::size_t codeSize, bool joinedInItem);
  static std::size_t JoinedSize(const Row& row) {
    return row.nameSize + 1 + row.abbreviationSize + 1 + row.codeSize;
  }
  std::string_view View(std::size_t at, std::size_t size) const {
    const char* base = at < lines_.size() ? lines_.data() + at : extra_.data() + (at - lines_.size());
    return std::string_view(base, size);
  }

  std::string lines_;
  std::string extra_;
  std::vector<Row> rows_;
};

using DirectorySnapshot = std::shared_ptr<const Directory>;

// The current directory of the process. Readers take a snapshot and search
// it at leisure; a reload replaces the snapshot in one step, so no search
// ever sees a directory half loaded.
class DirectoryStore {
 public:
  DirectoryStore();
  DirectorySnapshot Current() const;
  // A null snapshot stands for the empty directory.
  void Replace(DirectorySnapshot next);

 private:
  mutable std::mutex mutex_;
  DirectorySnapshot current_;
};

// The directory of GB18030 file bytes: each line split at "|" into at most
// 5 fields; 2 fields get an empty third; a line with at least 3 fields and a
// non-empty first one becomes an entry of its first three fields, with the
// line itself as its item. Other lines are skipped.
DirectorySnapshot ParseDirectory(std::string_view bytes);

// The UTF-8 text of GB18030 bytes, exactly as DecodeGb18030 gives it; runs
// of ASCII are copied, and the rest goes through the converter in one call.
std::string DecodeDirectoryBytes(std::string_view bytes);

// The directory of the file at `path`; empty when it is missing or cannot
// be read. Never null.
DirectorySnapshot LoadDirectory(const std::filesystem::path& path);

// Substring test of the searches: true when `text` is not empty and
// contains `part`; an empty `part` is in every non-empty text.
bool ContainsText(std::string_view text, std::string_view part);

// The stock pick-list items for the text of the code box: every entry whose
// name|abbreviation|code contains the text with A-Z lowered (so "ST" in a
// name is not found by "st"), in directory order, all of them.
std::vector<std::string> SearchByCode(const Directory& directory, std::string_view text);

// The items for the text of the abbreviation box: every entry whose
// abbreviation, lowered, contains the text, lowered; in directory order.
std::vector<std::string> SearchByAbbreviation(const Directory& directory, std::string_view text);

// The code a pick writes into the code box: the text after the last "|" of
// a stock item, after the first "|" of an index item; empty without "|".
std::string PickedStockCode(std::string_view item);
std::string PickedIndexCode(std::string_view item);

// "sh" or "sz" and six digits.
bool IsStockCode(std::string_view code);

// The index pick list, in order.
inline constexpr std::array<std::string_view, 43> kIndexPickList = {
    "沪-上证指数|sh000001", "沪-A股指数|sh000002",  "沪-B股指数|sh000003",
    "沪-工业指数|sh000004", "沪-商业指数|sh000005", "沪-地产指数|sh000006",
    "沪-公用指数|sh000007", "沪-综合指数|sh000008", "沪-上证180|sh000010",
    "沪-基金指数|sh000011", "沪-国债指数|sh000012", "沪深300|sh000300",
    "深-深证成指|sz399001", "深-成分A指|sz399002",  "深-成分B指|sz399003",
    "深-深证100|sz399004",  "深-深证综指|sz399106", "深-深证A指|sz399107",
    "深-深证B指|sz399108",  "深-农林指数|sz399110", "深-采掘指数|sz399120",
    "深-制造指数|sz399130", "深-食品指数|sz399131", "深-纺织指数|sz399132",
    "深-木材指数|sz399133", "深-造纸指数|sz399134", "深-石化指数|sz399135",
    "深-电子指数|sz399136", "深-金属指数|sz399137", "深-机械指数|sz399138",
    "深-医药指数|sz399139", "深-水电指数|sz399140", "深-建筑指数|sz399150",
    "深-运输指数|sz399160", "深-IT指数|sz399170",   "深-批零指数|sz399180",
    "深-金融指数|sz399190", "深-地产指数|sz399200", "深-服务指数|sz399210",
    "深-传播指数|sz399220", "深-综企指数|sz399230", "深-基金指数|sz399305",
    "深-企债指数|sz399481",
};

// Whether a downloaded body may replace the directory file: taken as GBK
// text it is not empty and contains "|", and at least one of its lines is a
// directory entry with a well-formed StockCode (an error page with a "|" in
// it would otherwise wipe the directory).
bool IsValidDirectoryBody(std::string_view body);

// Fetches "http://<updateHost>/dm.txt"; a valid body of a 2xx answer that
// its framing proved whole (HttpClient::GetWhole) replaces the file at
// `dmPath` atomically, bytes unchanged. Loads the directory from the file
// afterwards whether or not it was replaced. Blocks; run it on a worker.
DirectorySnapshot DownloadDirectory(HttpClient& http, const std::string& updateHost,
                                    const std::filesystem::path& dmPath);

}  // namespace qv
