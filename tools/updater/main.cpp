// The updater "更新": written beside the program and started by it while it
// ends. Waits for the program to have ended, installs the downloaded update
// (update/archive_install.h) and starts the program that is then in place:
// the new one, or the old one, whole, when anything failed.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/process_start.h"
#include "update/archive_install.h"
#include "update/build_config.h"
#include "update/update_manifest.h"

namespace {

// The program started us as its child: it has ended once we have another parent.
bool WaitForParentToEnd(std::chrono::seconds limit) {
  const pid_t parent = getppid();
  if (parent == 1) return true;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (getppid() != parent) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

int main() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return 2;
  const std::filesystem::path programDir = self.parent_path();
  if (!WaitForParentToEnd(std::chrono::seconds(30))) {
    // The program is still running: touch nothing.
    std::fprintf(stderr, "更新: the program did not end\n");
    return 3;
  }
  const qv::InstallResult result =
      qv::InstallPendingUpdate(programDir, qv::kBuildVersionDate, qv::TrustedUpdateKey());
  const bool started = qv::StartChildProgram(programDir / "quorvane");
  if (result != qv::InstallResult::Installed && result != qv::InstallResult::NothingPending) {
    std::fprintf(stderr, "更新: the update was not installed; the program stays as it was\n");
  }
  return started ? 0 : 1;
}
