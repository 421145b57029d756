#include "launcher/launcher_file.h"

#include "common/encoding.h"
#include "common/file_io.h"
#include "common/text.h"

namespace qv {

LauncherList ParseLauncherFile(std::string_view bytes) {
  LauncherList list;
  for (const std::string& line : SplitLines(DecodeGb18030(bytes))) {
    std::vector<std::string> parts = SplitFields(line, "|");
    if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) continue;
    list.push_back({std::move(parts[0]), std::move(parts[1])});
  }
  return list;
}

std::string FormatLauncherFile(const LauncherList& list) {
  std::vector<std::string> lines;
  lines.reserve(list.size());
  for (const LauncherEntry& e : list) lines.push_back(e.Caption + "|" + e.Path);
  return EncodeGb18030(JoinCrLf(lines));
}

LauncherList LoadLauncherFile(const std::filesystem::path& file) {
  const std::optional<std::string> bytes = ReadFileBytes(file);
  if (!bytes) return {};
  return ParseLauncherFile(*bytes);
}

bool SaveLauncherFile(const std::filesystem::path& file, const LauncherList& list) {
  return WriteFileAtomic(file, FormatLauncherFile(list));
}

}  // namespace qv
