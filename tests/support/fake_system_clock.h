#pragma once
// The computer's clock for tests: the time now and the monotonic clock are
// the test's to set and move, and a change of the clock is recorded and
// answered as the test says, never made.
#include <chrono>
#include <optional>
#include <vector>

#include "platform/system_clock.h"

namespace qv::test {

class FakeSystemClock : public SystemClock {
 public:
  std::chrono::system_clock::time_point Now() const override { return now; }
  std::chrono::steady_clock::time_point Monotonic() const override { return monotonic; }
  // Time passes: both clocks move on.
  void Advance(std::chrono::milliseconds d) {
    now += d;
    monotonic += d;
  }

  void SetTime(const ClockReading& reading, Done done) override {
    setTo.push_back(reading.At(Monotonic()));
    if (answerLater) {
      pending = std::move(done);
      return;
    }
    done(accept);
  }
  // Answers a change held back by `answerLater`.
  void Answer(bool set) {
    if (pending) {
      Done done = std::move(*pending);
      pending.reset();
      done(set);
    }
  }

  std::chrono::system_clock::time_point now;
  std::chrono::steady_clock::time_point monotonic{std::chrono::hours(1)};
  bool accept = true;
  bool answerLater = false;
  std::optional<Done> pending;
  // The instants the clock was asked to be set to.
  std::vector<std::chrono::system_clock::time_point> setTo;
};

}  // namespace qv::test
