#include "platform/process_start.h"

#include <spawn.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace qv {

bool StartChildProgram(const std::filesystem::path& program) {
  const std::string path = program.string();
  const std::string dir = program.parent_path().string();
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  bool ok = true;
  if (!dir.empty()) ok = posix_spawn_file_actions_addchdir_np(&actions, dir.c_str()) == 0;
  // A session of its own: it survives this process and its terminal.
  ok = ok && posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID) == 0;
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  ok = ok && posix_spawn(&pid, path.c_str(), &actions, &attr, argv, environ) == 0;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return ok;
}

}  // namespace qv
