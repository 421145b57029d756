#pragma once
// The launcher list and its file "desktop.data": GB18030 text, one entry per
// line as Caption|Path, CR LF between lines and none after the last; an
// empty list is a file of 0 bytes.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// One program of the collection.
struct LauncherEntry {
  std::string Caption;  // shown under the icon
  std::string Path;     // the program file, as given (its case kept)

  bool operator==(const LauncherEntry&) const = default;
};

// The user's order; item n of the icon view shows entry n.
using LauncherList = std::vector<LauncherEntry>;

// The entries of the file's bytes, in file order. A line is taken only when
// it splits at "|" into exactly two parts and neither is empty; other lines
// are skipped. Bytes that are not GB18030 read as U+FFFD.
LauncherList ParseLauncherFile(std::string_view bytes);

// The file's bytes for `list`.
std::string FormatLauncherFile(const LauncherList& list);

// The file's entries; empty when it is missing, a folder or unreadable.
LauncherList LoadLauncherFile(const std::filesystem::path& file);

// Replaces the file with `list` atomically (temporary file, then rename), so
// a failed save leaves the old file whole. False when the save failed.
bool SaveLauncherFile(const std::filesystem::path& file, const LauncherList& list);

}  // namespace qv
