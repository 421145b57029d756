#include "common/settings.h"

#include <mutex>

#include "common/ini_file.h"
#include "common/file_io.h"

namespace qv {
namespace {

// Handlers on the UI thread and workers may write the file at the same
// time; each read-modify-write is one step.
std::mutex& FileMutex() {
  static std::mutex m;
  return m;
}

struct HostDefault {
  const char* key;
  const char* host;
};

constexpr HostDefault kHostDefaults[] = {
    {kHostQuote, "hq.sinajs.cn"},
    {kHostUpdate, "update.quorvane.com"},
    {kHostSite, "www.quorvane.com"},
    {kHostForum, "bbs.quorvane.com"},
    {kHostDownload, "www.quorvane.com"},
    {kHostSina, "finance.sina.com.cn"},
    {kHostSohu, "q.stock.sohu.com"},
    {kHostNetEase, "quotes.money.163.com"},
    {kHostHexun, "stockdata.stock.hexun.com"},
    {kHostEastMoney, "quote.eastmoney.com"},
    {kHostJrj, "stock.jrj.com.cn"},
    {kHostNews, "news.quorvane.com"},
    {kHostComment, "comment.quorvane.com"},
};

// A host name or address, optionally ":port"; nothing that could change the
// path or scheme of an address built from it.
bool IsHostValue(std::string_view v) {
  if (v.empty()) return false;
  for (char c : v) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string ReadSetting(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view defaultValue) {
  std::lock_guard lock(FileMutex());
  std::optional<std::string> bytes = ReadFileBytes(file);
  if (!bytes) return std::string(defaultValue);
  std::optional<std::string> value = IniFile::Parse(*bytes).Get(section, key);
  return value ? *value : std::string(defaultValue);
}

bool WriteSetting(const std::filesystem::path& file, std::string_view section,
                  std::string_view key, std::string_view value) {
  std::lock_guard lock(FileMutex());
  std::optional<std::string> bytes = ReadFileBytes(file);
  IniFile ini = IniFile::Parse(bytes ? *bytes : std::string());
  ini.Set(section, key, value);
  std::string text = ini.Serialize();
  // A write that changes nothing leaves the file alone: no rewrite, no sync.
  if (bytes && text == *bytes) return true;
  return WriteFileAtomic(file, text);
}

std::string DefaultHost(std::string_view key) {
  for (const HostDefault& d : kHostDefaults) {
    if (key == d.key) return d.host;
  }
  return {};
}

std::string Settings::Host(std::string_view key) const {
  std::string value = Read(kHostsSection, key);
  return IsHostValue(value) ? value : DefaultHost(key);
}

}  // namespace qv
