#pragma once
// The updater program "更新", held inside the program as data: its bytes lie
// in the executable's read-only data and cost nothing until written out.
#include <filesystem>
#include <string_view>

namespace qv {

// File name of the updater in the program directory.
inline constexpr const char* kUpdaterFileName = "更新";

// The updater's bytes.
std::string_view BuiltInUpdater();

// Writes the updater to `file` (replacing any file there) and makes it
// executable. False on failure.
bool WriteBuiltInUpdater(const std::filesystem::path& file);

}  // namespace qv
