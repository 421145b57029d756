#include "platform/uptime.h"

#include <time.h>

namespace qv {

std::uint64_t UptimeMs() {
#ifdef __linux__
  constexpr clockid_t kClock = CLOCK_BOOTTIME;  // keeps counting during suspend
#else
  constexpr clockid_t kClock = CLOCK_MONOTONIC;
#endif
  timespec ts{};
  clock_gettime(kClock, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

}  // namespace qv
