#pragma once
// The updater's work, without the process around it: check the downloaded
// archive again, unpack it into a staging folder with libarchive's secure
// extraction, and put the new files in place of the old ones by rename,
// never touching the user's data files. Whatever fails, the old program
// stays whole; the archive is removed either way so that the next start
// does not hand over again.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "update/update_manifest.h"

namespace qv {

struct InstallLimits {
  std::size_t maxEntries = 10000;
  std::uint64_t maxTotalBytes = 1ull << 30;  // declared sizes of all files
};

enum class InstallResult {
  Installed,
  NothingPending,  // no hand-over noted ("判断" is not "2") or no archive named
  Refused,         // the archive failed its check or could not be unpacked safely
  Failed,          // the files could not be put in place; the old ones were restored
};

// Unpacks `archive` into the empty folder `staging`. Only regular files and
// folders with plain relative paths (no absolute path, no "..", no
// backslash) are taken; links, devices, too many entries or too large a
// declared size refuse the whole archive. False on any refusal.
bool UnpackArchive(const std::filesystem::path& archive, const std::filesystem::path& staging,
                   const InstallLimits& limits);

// The whole install in `programDir` for a program of version `localVersion`
// that trusts `key`.
InstallResult InstallPendingUpdate(const std::filesystem::path& programDir,
                                   std::string_view localVersion, const Ed25519Key& key,
                                   const InstallLimits& limits = {});

// Names inside the program directory that the install works in.
inline constexpr const char* kStagingFolderName = ".quorvane-update-new";
inline constexpr const char* kBackupFolderName = ".quorvane-update-old";

}  // namespace qv
