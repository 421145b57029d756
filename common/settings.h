#pragma once
// The settings file "lvdlq.ini": Windows INI layout in GB18030 with CR LF.
// Read through and written through: no copy is kept in memory, every read
// goes to the file and every write replaces the file before it returns.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace qv {

inline constexpr const char* kSettingsFileName = "lvdlq.ini";

// The stored value, or `defaultValue` when the file, section or key is
// missing. With duplicate sections or keys the first one counts. Once a
// read of an existing file has failed (no right to read it, an I/O error),
// the settings of that file are kept in memory for the rest of the run,
// starting from the defaults, and the file is never written.
std::string ReadSetting(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view defaultValue = {});

// Creates or replaces the key's line; creates the file and section when
// missing (a new file is the owner's alone: it holds the mail password);
// every other line of the file stays as it was. False on failure, and when
// the file could not be read (the value is then kept in memory only).
bool WriteSetting(const std::filesystem::path& file, std::string_view section,
                  std::string_view key, std::string_view value);

// One key and its value.
struct SettingValue {
  std::string_view key;
  std::string_view value;
};

// Several keys of one section in one save, in their order; as WriteSetting
// otherwise.
bool WriteSettings(const std::filesystem::path& file, std::string_view section,
                   std::span<const SettingValue> values);

// Section "hosts": the host (optionally "host:port") of every outside
// service and of our own servers. Read with a built-in default and never
// written by the program.
inline constexpr const char* kHostsSection = "hosts";
inline constexpr const char* kHostQuote = "quote";        // real-time quote service
inline constexpr const char* kHostUpdate = "update";      // our update server
inline constexpr const char* kHostSite = "site";          // our web site
inline constexpr const char* kHostForum = "forum";        // our forum
inline constexpr const char* kHostDownload = "download";  // our download page
// The stock information sites of the menu of the watch list.
inline constexpr const char* kHostSina = "sina";
inline constexpr const char* kHostSohu = "sohu";
inline constexpr const char* kHostNetEase = "netease";
inline constexpr const char* kHostHexun = "hexun";
inline constexpr const char* kHostEastMoney = "eastmoney";
inline constexpr const char* kHostJrj = "jrj";
inline constexpr const char* kHostNews = "news";        // our stock news pages
inline constexpr const char* kHostComment = "comment";  // our expert comments
// Market information views.
inline constexpr const char* kHostNewsFeed = "newsfeed";  // company-news feed (RSS)
inline constexpr const char* kHostChart = "chart";        // chart-image service
// The sender's mail server: with STARTTLS (default port 25) and with
// implicit TLS (default port 465). Built-in: none, the server is derived
// from the sender's address.
inline constexpr const char* kHostSmtp = "smtp";
inline constexpr const char* kHostSmtps = "smtps";

// The built-in default of a hosts key; empty for an unknown key.
std::string DefaultHost(std::string_view key);

// The settings file of one program directory.
class Settings {
 public:
  explicit Settings(std::filesystem::path file) : file_(std::move(file)) {}
  static Settings InDirectory(const std::filesystem::path& programDir) {
    return Settings(programDir / kSettingsFileName);
  }

  std::string Read(std::string_view section, std::string_view key,
                   std::string_view defaultValue = {}) const {
    return ReadSetting(file_, section, key, defaultValue);
  }
  bool Write(std::string_view section, std::string_view key, std::string_view value) const {
    return WriteSetting(file_, section, key, value);
  }
  bool Write(std::string_view section, std::span<const SettingValue> values) const {
    return WriteSettings(file_, section, values);
  }
  // The host of a service: section "hosts", else its built-in default.
  std::string Host(std::string_view key) const;

  const std::filesystem::path& File() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace qv
