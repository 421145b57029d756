#pragma once
// The launcher's process-wide state: the list of programs, created by
// start-up and handed to the launcher's controller.
#include "launcher/launcher_file.h"

namespace qv {

struct LauncherState {
  LauncherList list;  // LauncherList, in the user's order
};

}  // namespace qv
