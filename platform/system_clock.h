#pragma once
// The computer's clock: read for the time now and for time that passes, and
// set by the clock correction. This base reads the system's clocks and
// never sets them; the program's real setter derives from it. Tests use a
// fake and never the real setter: the machines that run them may set their
// clock.
#include <chrono>
#include <functional>

namespace qv {

// The time a server gave, and when it was read: the time at any later
// moment is `utc` plus what passed on the monotonic clock since `at`.
struct ClockReading {
  std::chrono::system_clock::time_point utc;
  std::chrono::steady_clock::time_point at;

  std::chrono::system_clock::time_point At(std::chrono::steady_clock::time_point now) const {
    return utc + std::chrono::duration_cast<std::chrono::system_clock::duration>(now - at);
  }
};

class SystemClock {
 public:
  // Runs on the UI thread with true when the clock was set.
  using Done = std::function<void(bool set)>;

  virtual ~SystemClock() = default;

  // The time now (UTC).
  virtual std::chrono::system_clock::time_point Now() const {
    return std::chrono::system_clock::now();
  }
  // A clock that only moves forward, for time that passes.
  virtual std::chrono::steady_clock::time_point Monotonic() const {
    return std::chrono::steady_clock::now();
  }
  // Sets the clock to what `reading` gives for the moment it is changed,
  // then calls `done`, at once or later. This base refuses.
  virtual void SetTime(const ClockReading& reading, Done done) {
    (void)reading;
    done(false);
  }
};

}  // namespace qv
