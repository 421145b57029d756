#pragma once
// The international index list "xgzs.data": one indicator a line, name "|"
// image address "|" note, GB18030, downloaded from the update server as
// "/xgzs.txt".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http_client.h"

namespace qv {

inline constexpr const char* kIndexFileName = "xgzs.data";
inline constexpr const char* kIndexFilePath = "/xgzs.txt";

struct IndexEntry {
  std::string name;
  std::string imageUrl;
  std::string note;

  bool operator==(const IndexEntry&) const = default;
};

using IndexList = std::vector<IndexEntry>;

// The entries of the file's bytes in file order: lines end at LF (a CR
// before it is dropped), are cut by the splitting rule, and give an entry
// of their first three fields when they have at least three; others are
// skipped.
IndexList ParseIndexFile(std::string_view bytes);

// Whether a downloaded body may replace the file: as text it is not empty,
// contains "|" and has at least one line of three fields (a page with a
// stray "|" would otherwise wipe the list).
bool IsValidIndexBody(std::string_view body);

// The list of the file at `path`; nothing when the file is missing or
// cannot be read.
std::optional<IndexList> LoadIndexFile(const std::filesystem::path& path);

// The index file's address on the update server.
std::string IndexFileUrl(const std::string& updateHost);

// Fetches "/xgzs.txt" from the update server; a valid 2xx body proven
// whole (HttpClient::GetWhole) replaces the file at `path` atomically,
// bytes unchanged. True when it did. Blocks; run
// it on a worker.
bool DownloadIndexFile(HttpClient& http, const std::string& updateHost,
                       const std::filesystem::path& path);

}  // namespace qv
