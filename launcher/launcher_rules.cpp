#include "launcher/launcher_rules.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/text.h"

namespace qv {
namespace {

constexpr std::string_view kYouChose = "你选择的文件是：";
constexpr std::string_view kNotProgram =
    "\r\n只能将可执行文件加入到我的软件集[后缀名必须为exe或者com或者bat的文件]";
constexpr std::string_view kDuplicate = "\r\n此文件已经添加到了我的软件集，请不要重复添加";

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

std::string_view FileNameOf(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return path.substr(i);
  }
  return path;
}

// The extension of the file name, lower-cased; empty without a ".".
std::string ExtensionOf(std::string_view path) {
  const std::string_view name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return AsciiLower(name.substr(dot + 1));
}

std::string Warning(std::string_view path, std::string_view reason) {
  std::string text(kYouChose);
  text += path;
  text += reason;
  return text;
}

}  // namespace

LauncherFileKind LauncherKindOf(std::string_view path) {
  const std::string ext = ExtensionOf(path);
  if (ext == "exe" || ext == "com" || ext == "bat") return LauncherFileKind::Program;
  if (ext == "lnk" || ext == "desktop") return LauncherFileKind::Shortcut;
  return LauncherFileKind::Other;
}

std::string LauncherCaptionOf(std::string_view path) {
  const std::string_view name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  return AsciiLower(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string LauncherFolderOf(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return std::string(path.substr(0, i));
  }
  return {};
}

bool IsInLauncherList(const LauncherList& list, std::string_view path) {
  return std::any_of(list.begin(), list.end(),
                     [path](const LauncherEntry& e) { return e.Path == path; });
}

bool HasExecuteBit(std::string_view path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st =
      fs::status(fs::path(std::u8string(path.begin(), path.end())), ec);
  if (ec || !fs::is_regular_file(st)) return false;
  constexpr fs::perms exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return (st.permissions() & exec) != fs::perms::none;
}

LauncherAddition DecideLauncherAddition(const LauncherList& list, const std::string& path,
                                        const ShortcutResolver& resolveShortcut) {
  LauncherAddition out;
  const std::string caption = LauncherCaptionOf(path);
  std::string target = path;
  if (LauncherKindOf(path) == LauncherFileKind::Shortcut) {
    target = resolveShortcut ? resolveShortcut(path) : std::string();
    // A shortcut that leads nowhere is refused under its own name.
    if (target.empty()) {
      out.warning = Warning(path, kNotProgram);
      return out;
    }
  }
  if (LauncherKindOf(target) != LauncherFileKind::Program && !HasExecuteBit(target)) {
    out.warning = Warning(target, kNotProgram);
    return out;
  }
  if (IsInLauncherList(list, target)) {
    out.warning = Warning(target, kDuplicate);
    return out;
  }
  out.entry = LauncherEntry{caption, target};
  return out;
}

bool IsStorableCaption(std::string_view caption) {
  return !caption.empty() && caption.find_first_of("|\r\n") == std::string_view::npos;
}

std::optional<std::size_t> MoveLauncherEntry(LauncherList& list, std::size_t index, int delta) {
  if (index >= list.size()) return std::nullopt;
  if (delta < 0 && index == 0) return std::nullopt;
  if (delta > 0 && index + 1 >= list.size()) return std::nullopt;
  const std::size_t other = delta < 0 ? index - 1 : index + 1;
  std::swap(list[index], list[other]);
  return other;
}

}  // namespace qv
