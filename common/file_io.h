#pragma once
// Whole-file access for the program's data files.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The file's bytes; nothing when it is missing, is no regular file (a folder)
// or cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// Replaces the file as a whole: writes a temporary file beside it, flushes it
// to disk and renames it over the old one, so a crash or a full disk leaves
// either the old or the new content, never a mix. False when it failed.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

bool FileExists(const std::filesystem::path& path);

}  // namespace qv
