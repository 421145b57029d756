#pragma once
// The rules of the launcher without widgets: which files may be added and
// under which caption, the duplicate test, the moves and the captions the
// file can carry.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/launcher_file.h"

namespace qv {

inline constexpr const char* kLauncherWarningTitle = "警告";
inline constexpr const char* kLauncherMoveMessage = "请用鼠标点击需要移动的应用程序图标";
inline constexpr const char* kLauncherMoveTitle = "注意";

// What the file's name makes of it.
enum class LauncherFileKind {
  Program,   // ".exe", ".com" or ".bat", in any case
  Shortcut,  // ".lnk" or ".desktop", in any case
  Other,     // anything else; still a program when it has the execute bit
};

LauncherFileKind LauncherKindOf(std::string_view path);

// The file name of `path` without its extension, lower-cased (A-Z).
std::string LauncherCaptionOf(std::string_view path);

// The folder of `path`: the text up to and including its last separator;
// empty when it has none.
std::string LauncherFolderOf(std::string_view path);

// True when an entry has exactly this path.
bool IsInLauncherList(const LauncherList& list, std::string_view path);

// True when `path` names a regular file (links followed) with an execute bit.
bool HasExecuteBit(std::string_view path);

// The outcome of adding one file: the entry to append, or the warning.
struct LauncherAddition {
  std::optional<LauncherEntry> entry;
  std::string warning;  // shown with kLauncherWarningTitle when not added
};

// The target of a shortcut file (a program path), or empty when it has none.
using ShortcutResolver = std::function<std::string(const std::string& shortcut)>;

// Decides whether `path` joins `list`: a shortcut gives its own caption to
// its target; the (target) file must be a program by its extension or its
// execute bit and must not be in the list already.
LauncherAddition DecideLauncherAddition(const LauncherList& list, const std::string& path,
                                        const ShortcutResolver& resolveShortcut);

// True when the file can carry `caption`: not empty, no "|", no line break.
bool IsStorableCaption(std::string_view caption);

// Swaps entry `index` with its neighbour `delta` (-1 forward, +1 back) and
// returns the entry's new position; nothing when there is no such
// neighbour (the list stays as it is).
std::optional<std::size_t> MoveLauncherEntry(LauncherList& list, std::size_t index, int delta);

}  // namespace qv
