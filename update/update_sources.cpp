#include "update/update_sources.h"

#include <algorithm>
#include <cstdio>

#include "common/text.h"

namespace qv {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHostChar(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' ||
         c == '_';
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

const std::vector<std::string_view>& ProtectedFileNames() {
  static const std::vector<std::string_view> names = {
      "lvdlq.ini", "zxg.data", "dm.data", "desktop.data", "jsb.data", "xgzs.data",
      "quorvane",  "更新",     "更新.exe", "update.manifest", "update.sig"};
  return names;
}

bool IsValidArchiveName(std::string_view name) {
  if (name.empty() || name.size() > kMaxArchiveNameBytes) return false;
  if (name.front() == ' ' || name.back() == ' ') return false;
  if (name.find_first_of("/\\:") != std::string_view::npos) return false;
  if (name.find("..") != std::string_view::npos) return false;
  if (name == ".") return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  const std::string lower = AsciiLower(name);
  for (std::string_view p : ProtectedFileNames()) {
    if (lower == p) return false;
  }
  return true;
}

bool IsMirrorHost(std::string_view host) {
  std::string_view name = host;
  const std::size_t colon = host.rfind(':');
  if (colon != std::string_view::npos) {
    name = host.substr(0, colon);
    std::string_view port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), IsDigit)) {
      return false;
    }
    const int value = std::stoi(std::string(port));
    if (value < 1 || value > 65535) return false;
  }
  if (name.empty() || name.size() > 253) return false;
  if (name.front() == '.' || name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(), IsHostChar);
}

HostPort SplitHostPort(std::string_view host, int defaultPort) {
  const std::size_t colon = host.rfind(':');
  if (colon == std::string_view::npos) return {std::string(host), defaultPort};
  return {std::string(host.substr(0, colon)), std::stoi(std::string(host.substr(colon + 1)))};
}

std::vector<Mirror> ParseMirrorList(std::string_view text) {
  std::vector<Mirror> mirrors;
  for (const std::string& line : SplitLines(text)) {
    const std::vector<std::string> parts = SplitFields(line, "|");
    if (parts.size() != 2 || !IsMirrorHost(parts[1])) continue;
    mirrors.push_back({parts[0], parts[1]});
  }
  return mirrors;
}

std::string ArchiveUrl(std::string_view mirror, std::string_view archiveName) {
  std::string url = "http://";
  url += TrimBlanks(mirror);
  url += '/';
  for (unsigned char c : TrimBlanks(archiveName)) {
    const bool plain = IsDigit(static_cast<char>(c)) || (c >= 'a' && c <= 'z') ||
                       (c >= 'A' && c <= 'Z') || c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      url.push_back(static_cast<char>(c));
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      url += buf;
    }
  }
  return url;
}

}  // namespace qv
