#pragma once
// Writing an update archive (gzip-compressed tar) with libarchive: for the
// publishing tool and for tests that need archives of every kind.
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

struct PackEntry {
  enum class Kind { File, Directory, Symlink, Hardlink };
  std::string path;     // as stored in the archive
  std::string data;     // a file's bytes
  Kind kind = Kind::File;
  std::string target;   // a link's target
  int mode = 0644;
};

// Writes `entries` in order into a new gzip-compressed tar file. False on
// failure.
bool WriteTarGz(const std::filesystem::path& file, const std::vector<PackEntry>& entries);

}  // namespace qv
