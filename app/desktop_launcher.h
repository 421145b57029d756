#pragma once
// Desktop shortcuts on Linux: a ".desktop" launcher file (no Qt).
#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// The launcher's text: starts `target` in its own directory.
std::string DesktopEntryText(std::string_view name, const std::filesystem::path& target);

// Writes "<name>.desktop" for `target` into `desktopFolder` and marks it
// executable. False when the folder does not exist or the file could not be
// written.
bool WriteDesktopLauncher(const std::filesystem::path& desktopFolder, std::string_view name,
                          const std::filesystem::path& target);

}  // namespace qv
