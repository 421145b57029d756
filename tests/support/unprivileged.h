#pragma once
// Runs a check in a child process that has no rights beyond a plain user's:
// as root, the child drops to the user and group "nobody" (65534) first, so
// a file of mode 000 really cannot be read there. The child's exit code is
// the check's result; the parent's files and state stay as they were.
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace qv::test {

inline constexpr uid_t kNobody = 65534;

// Gives `folder` to the user the child runs as, so that it may create and
// rename files there (a save is refused by rule, not by the folder's rights).
inline void LetUnprivilegedWrite(const std::filesystem::path& folder) {
  if (::geteuid() == 0) {
    if (::chown(folder.c_str(), kNobody, kNobody) != 0) std::perror("chown");
  }
}

// Exit code of `check()` run in the child: 0 for success; 125 when the
// child could not drop its rights, 126 when the check threw.
template <typename F>
int RunUnprivileged(F&& check) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return 124;
  if (pid == 0) {
    if (::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        ::_exit(125);
      }
    }
    int rc = 126;
    try {
      rc = check();
    } catch (const std::exception&) {
    }
    std::fflush(nullptr);
    ::_exit(rc);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return 124;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace qv::test
