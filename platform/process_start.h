#pragma once
// Starting a program without waiting for it (no Qt; the updater uses it too).
#include <filesystem>

namespace qv {

// Starts `program` with no arguments, in its own directory, as a child of
// this process in a session of its own; the caller does not wait for it.
// False when it could not be started.
bool StartChildProgram(const std::filesystem::path& program);

}  // namespace qv
