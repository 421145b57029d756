#include "common/settings.h"

#include <map>
#include <mutex>
#include <optional>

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
    {kHostNewsFeed, "finance.google.cn"},
    {kHostChart, "image.sinajs.cn"},
    // Empty: "smtp." and the domain of the sender's address.
    {kHostSmtp, ""},
    {kHostSmtps, ""},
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

namespace {

// Settings files whose read failed in this run. Their settings live here
// for the rest of the run, from the defaults on, and the file itself is
// never written: a file that could not be read is not an empty one.
std::map<std::string, IniFile>& Unreadable() {
  static auto* files = new std::map<std::string, IniFile>;  // never destroyed: workers
  return *files;
}

IniFile* InMemory(const std::filesystem::path& file) {
  auto& files = Unreadable();
  if (files.empty()) return nullptr;
  auto it = files.find(file.string());
  return it == files.end() ? nullptr : &it->second;
}

// The file's document, or the in-memory one once a read has failed.
// Sets `stored` to the bytes read when the file was read.
IniFile* Load(const std::filesystem::path& file, IniFile& parsed,
              std::optional<std::string>& stored) {
  if (IniFile* memory = InMemory(file)) return memory;
  FileRead read = ReadFile(file);
  if (read.status == ReadStatus::Failed) return &(Unreadable()[file.string()] = IniFile());
  if (read.status == ReadStatus::Read) stored = std::move(read.bytes);
  parsed = IniFile::Parse(stored ? *stored : std::string());
  return nullptr;
}

}  // namespace

std::string ReadSetting(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view defaultValue) {
  std::lock_guard lock(FileMutex());
  IniFile parsed;
  std::optional<std::string> stored;
  const IniFile* ini = Load(file, parsed, stored);
  std::optional<std::string> value = (ini ? *ini : parsed).Get(section, key);
  return value ? *value : std::string(defaultValue);
}

bool WriteSetting(const std::filesystem::path& file, std::string_view section,
                  std::string_view key, std::string_view value) {
  const SettingValue one{key, value};
  return WriteSettings(file, section, std::span(&one, 1));
}

bool WriteSettings(const std::filesystem::path& file, std::string_view section,
                   std::span<const SettingValue> values) {
  std::lock_guard lock(FileMutex());
  IniFile parsed;
  std::optional<std::string> stored;
  if (IniFile* memory = Load(file, parsed, stored)) {
    for (const SettingValue& v : values) memory->Set(section, v.key, v.value);
    return false;  // kept for this run; the file stays as it is
  }
  for (const SettingValue& v : values) parsed.Set(section, v.key, v.value);
  std::string text = parsed.Serialize();
  // A write that changes nothing leaves the file alone: no rewrite, no sync.
  if (stored && text == *stored) return true;
  // The file holds the mail password: a new one is the owner's alone.
  return WriteFileAtomic(file, text, NewFileMode::OwnerOnly);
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
