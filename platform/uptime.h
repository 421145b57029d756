#pragma once
#include <cstdint>

namespace qv {
// Milliseconds since system start, monotonic.
std::uint64_t UptimeMs();
}  // namespace qv
