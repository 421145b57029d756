#include "update/archive_install.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "common/file_io.h"
#include "common/settings.h"
#include "update/update_sources.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGeneralSection = "通用部分";

// A stored path that stays inside the folder it is unpacked into: relative,
// no "." or ".." part, no backslash, no empty part. "./" at the front is
// dropped, as is a "/" at the end of a folder.
bool PlainRelativePath(std::string path, std::string& out) {
  while (path.rfind("./", 0) == 0) path.erase(0, 2);
  while (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  out = std::move(path);
  return true;
}

bool CopyData(archive* in, archive* out) {
  const void* buffer = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  for (;;) {
    const int r = archive_read_data_block(in, &buffer, &size, &offset);
    if (r == ARCHIVE_EOF) return true;
    if (r != ARCHIVE_OK) return false;
    if (archive_write_data_block(out, buffer, size, offset) != ARCHIVE_OK) return false;
  }
}

void RemoveQuietly(const fs::path& p) {
  std::error_code ec;
  fs::remove_all(p, ec);
}

bool IsProtected(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  for (std::string_view p : ProtectedFileNames()) {
    // The program itself is one of the files an update replaces.
    if (p != "quorvane" && lower == p) return true;
  }
  return name == kStagingFolderName || name == kBackupFolderName;
}

// Moves every top-level entry of `staging` into `programDir`, the old one of
// the same name first into `backup`. On failure every step is undone.
bool ReplaceFiles(const fs::path& staging, const fs::path& programDir, const fs::path& backup) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(staging, ec)) {
    names.push_back(e.path().filename().string());
  }
  if (ec) return false;
  std::sort(names.begin(), names.end());
  fs::create_directories(backup, ec);
  if (ec) return false;

  struct Step {
    std::string name;
    bool hadOld;
  };
  std::vector<Step> done;
  bool ok = true;
  for (const std::string& name : names) {
    if (IsProtected(name)) continue;  // the user's data files are never replaced
    const fs::path target = programDir / name;
    const bool hadOld = fs::symlink_status(target, ec).type() != fs::file_type::not_found;
    if (hadOld) {
      fs::rename(target, backup / name, ec);
      if (ec) {
        ok = false;
        break;
      }
    }
    fs::rename(staging / name, target, ec);
    if (ec) {
      if (hadOld) fs::rename(backup / name, target, ec);
      ok = false;
      break;
    }
    done.push_back({name, hadOld});
  }
  if (ok) return true;
  for (auto it = done.rbegin(); it != done.rend(); ++it) {
    const fs::path target = programDir / it->name;
    fs::rename(target, staging / it->name, ec);
    if (it->hadOld) fs::rename(backup / it->name, target, ec);
  }
  return false;
}

}  // namespace

bool UnpackArchive(const fs::path& archivePath, const fs::path& staging, const InstallLimits& limits) {
  archive* in = archive_read_new();
  archive* out = archive_write_disk_new();
  if (!in || !out) {
    if (in) archive_read_free(in);
    if (out) archive_write_free(out);
    return false;
  }
  archive_read_support_filter_all(in);
  archive_read_support_format_tar(in);
  archive_read_support_format_zip(in);
  // The stored paths are checked below and then put under `staging`; the
  // secure flags still refuse ".." and any link on the way.
  archive_write_disk_set_options(out, ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                          ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_PERM);

  bool ok = archive_read_open_filename(in, archivePath.c_str(), 1 << 16) == ARCHIVE_OK;
  std::size_t entries = 0;
  std::uint64_t total = 0;
  archive_entry* entry = nullptr;
  while (ok) {
    const int r = archive_read_next_header(in, &entry);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK || ++entries > limits.maxEntries) {
      ok = false;
      break;
    }
    const mode_t type = archive_entry_filetype(entry);
    const char* name = archive_entry_pathname(entry);
    std::string path;
    if ((type != AE_IFREG && type != AE_IFDIR) || archive_entry_hardlink(entry) ||
        archive_entry_symlink(entry) || !name || !PlainRelativePath(name, path)) {
      ok = false;
      break;
    }
    const la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    if (size < 0 || static_cast<std::uint64_t>(size) > limits.maxTotalBytes - total) {
      ok = false;
      break;
    }
    total += static_cast<std::uint64_t>(size);
    const fs::path dest = staging / path;
    archive_entry_set_pathname(entry, dest.c_str());
    // Plain permissions only: no set-user-id, no writable-by-others; the
    // owner always reads and writes its files and enters its folders.
    archive_entry_set_perm(entry, (archive_entry_perm(entry) & 0755) | (type == AE_IFDIR ? 0700 : 0600));
    archive_entry_set_uid(entry, 0);
    archive_entry_set_gid(entry, 0);
    ok = archive_write_header(out, entry) == ARCHIVE_OK &&
         (type != AE_IFREG || CopyData(in, out)) && archive_write_finish_entry(out) == ARCHIVE_OK;
  }
  archive_read_free(in);
  ok = archive_write_close(out) == ARCHIVE_OK && ok;
  archive_write_free(out);
  return ok && entries > 0;
}

InstallResult InstallPendingUpdate(const fs::path& programDir, std::string_view localVersion,
                                   const Ed25519Key& key, const InstallLimits& limits) {
  const Settings settings = Settings::InDirectory(programDir);
  const std::string name = settings.Read(kGeneralSection, "更新压缩文件");
  const std::string remote = settings.Read(kGeneralSection, "远程版本号");
  if (settings.Read(kGeneralSection, "判断") != "2" || !IsValidArchiveName(name)) {
    return InstallResult::NothingPending;
  }
  const fs::path archive = programDir / fs::path(std::u8string(name.begin(), name.end()));
  const fs::path manifestFile = programDir / kManifestFileName;
  const fs::path signatureFile = programDir / kSignatureFileName;
  const fs::path staging = programDir / kStagingFolderName;
  const fs::path backup = programDir / kBackupFolderName;
  // Whatever happens, this hand-over is over: the next start runs the
  // program that is in place then.
  auto finish = [&](InstallResult result) {
    RemoveQuietly(staging);
    RemoveQuietly(backup);
    RemoveQuietly(archive);
    RemoveQuietly(manifestFile);
    RemoveQuietly(signatureFile);
    settings.Write(kGeneralSection, "判断", "");
    return result;
  };
  if (!FileExists(archive)) return finish(InstallResult::NothingPending);

  const std::string manifest = ReadFileBytes(manifestFile).value_or("");
  const std::string signature = ReadFileBytes(signatureFile).value_or("");
  if (CheckArchive(archive, name, manifest, signature, key, remote, localVersion) !=
      ArchiveVerdict::Accepted) {
    return finish(InstallResult::Refused);
  }
  RemoveQuietly(staging);
  RemoveQuietly(backup);
  std::error_code ec;
  fs::create_directories(staging, ec);
  if (ec || !UnpackArchive(archive, staging, limits)) return finish(InstallResult::Refused);
  if (!ReplaceFiles(staging, programDir, backup)) return finish(InstallResult::Failed);
  return finish(InstallResult::Installed);
}

}  // namespace qv
