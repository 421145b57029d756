#include "infoviews/index_file.h"

#include "common/encoding.h"
#include "common/file_io.h"
#include "common/text.h"

namespace qv {

IndexList ParseIndexFile(std::string_view bytes) {
  IndexList list;
  for (const std::string& line : SplitLines(DecodeGb18030(bytes))) {
    std::vector<std::string> fields = SplitFields(line, "|", 3);
    if (fields.size() < 3) continue;
    list.push_back({std::move(fields[0]), std::move(fields[1]), std::move(fields[2])});
  }
  return list;
}

bool IsValidIndexBody(std::string_view body) {
  if (body.empty() || body.find('|') == std::string_view::npos) return false;
  return !ParseIndexFile(body).empty();
}

std::optional<IndexList> LoadIndexFile(const std::filesystem::path& path) {
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return ParseIndexFile(*bytes);
}

std::string IndexFileUrl(const std::string& updateHost) {
  return "http://" + updateHost + kIndexFilePath;
}

bool DownloadIndexFile(HttpClient& http, const std::string& updateHost,
                       const std::filesystem::path& path) {
  // Only a 2xx body proven whole may replace the file.
  const std::optional<std::string> body = http.GetWhole(IndexFileUrl(updateHost));
  return body && IsValidIndexBody(*body) && WriteFileAtomic(path, *body);
}


}  // namespace qv
