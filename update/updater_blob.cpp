#include "update/updater_blob.h"

#include <system_error>

#include "common/file_io.h"

// Bounds of the updater's bytes (tools/updater/CMakeLists.txt puts them in).
extern "C" const char qv_updater_begin[];
extern "C" const char qv_updater_end[];

namespace qv {

std::string_view BuiltInUpdater() {
  return {qv_updater_begin, static_cast<std::size_t>(qv_updater_end - qv_updater_begin)};
}

bool WriteBuiltInUpdater(const std::filesystem::path& file) {
  const std::string_view bytes = BuiltInUpdater();
  if (bytes.empty() || !WriteFileAtomic(file, bytes)) return false;
  std::error_code ec;
  using std::filesystem::perms;
  std::filesystem::permissions(file,
                               perms::owner_all | perms::group_read | perms::group_exec |
                                   perms::others_read | perms::others_exec,
                               std::filesystem::perm_options::replace, ec);
  return !ec;
}

}  // namespace qv
