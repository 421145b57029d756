#include "update/archive_pack.h"

#include <archive.h>
#include <archive_entry.h>

namespace qv {

bool WriteTarGz(const std::filesystem::path& file, const std::vector<PackEntry>& entries) {
  archive* a = archive_write_new();
  if (!a) return false;
  bool ok = archive_write_add_filter_gzip(a) == ARCHIVE_OK &&
            archive_write_set_format_pax_restricted(a) == ARCHIVE_OK &&
            archive_write_open_filename(a, file.c_str()) == ARCHIVE_OK;
  archive_entry* entry = archive_entry_new();
  for (const PackEntry& e : entries) {
    if (!ok) break;
    archive_entry_clear(entry);
    archive_entry_set_pathname(entry, e.path.c_str());
    archive_entry_set_perm(entry, static_cast<mode_t>(e.mode));
    archive_entry_set_mtime(entry, 1430438400, 0);
    switch (e.kind) {
      case PackEntry::Kind::File:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()));
        break;
      case PackEntry::Kind::Directory:
        archive_entry_set_filetype(entry, AE_IFDIR);
        break;
      case PackEntry::Kind::Symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, e.target.c_str());
        break;
      case PackEntry::Kind::Hardlink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, e.target.c_str());
        break;
    }
    ok = archive_write_header(a, entry) == ARCHIVE_OK;
    if (ok && e.kind == PackEntry::Kind::File && !e.data.empty()) {
      ok = archive_write_data(a, e.data.data(), e.data.size()) ==
           static_cast<la_ssize_t>(e.data.size());
    }
  }
  archive_entry_free(entry);
  ok = archive_write_close(a) == ARCHIVE_OK && ok;
  archive_write_free(a);
  return ok;
}

}  // namespace qv
