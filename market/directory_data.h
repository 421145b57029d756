#pragma once
// The built-in code directory: data/dm.data, embedded at build time.
#include <filesystem>
#include <string_view>

#include "market/directory.h"

namespace qv {

// The bytes of the built-in "dm.data" (GB18030, CR LF between lines).
std::string_view BuiltInDirectoryBytes();

// The built-in directory, parsed as LoadDirectory parses the file.
DirectorySnapshot BuiltInDirectory();

// Writes the built-in directory to `dmPath` when nothing exists there; an
// existing file, even an empty one, is left alone. True when it wrote.
bool WriteDefaultDirectoryIfMissing(const std::filesystem::path& dmPath);

}  // namespace qv
