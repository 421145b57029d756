#include "app/desktop_launcher.h"

#include <system_error>

#include "common/file_io.h"

namespace qv {
namespace {

// Escapes of a string value of a desktop entry.
std::string EscapeValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// One quoted argument of the Exec key, before the string escapes.
std::string QuoteExecArgument(std::string_view arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';  // a literal percent sign is "%%"
    out += c;
  }
  out += '"';
  return out;
}

std::string Utf8(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

}  // namespace

std::string DesktopEntryText(std::string_view name, const std::filesystem::path& target) {
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Version=1.0\n";
  text += "Name=" + EscapeValue(name) + "\n";
  text += "Exec=" + EscapeValue(QuoteExecArgument(Utf8(target))) + "\n";
  text += "Path=" + EscapeValue(Utf8(target.parent_path())) + "\n";
  text += "Terminal=false\n";
  return text;
}

bool WriteDesktopLauncher(const std::filesystem::path& desktopFolder, std::string_view name,
                          const std::filesystem::path& target) {
  std::error_code ec;
  if (desktopFolder.empty() || !std::filesystem::is_directory(desktopFolder, ec)) return false;
  const std::filesystem::path file =
      desktopFolder / std::filesystem::path(std::u8string(name.begin(), name.end()) + u8".desktop");
  if (!WriteFileAtomic(file, DesktopEntryText(name, target))) return false;
  using std::filesystem::perms;
  std::filesystem::permissions(file, perms::owner_exec | perms::group_exec | perms::others_exec,
                               std::filesystem::perm_options::add, ec);
  return true;
}

}  // namespace qv
