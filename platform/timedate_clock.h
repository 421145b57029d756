#pragma once
// The program's clock setter: the system's time service,
// org.freedesktop.timedate1 SetTime on the system bus, which asks the user
// for permission through polkit; when no such service runs, the clock call
// itself, which works only when the program may set the clock. Never used
// by tests.
#include <QDBusConnection>
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/system_clock.h"

namespace qv {

// How the time service answered a SetTime call.
enum class TimedateAnswer {
  Set,          // the clock was set
  Refused,      // no permission, automatic time synchronisation on, no answer in time
  NoService,    // nothing on the bus answers for the time service
};

// The D-Bus error that SetTime gives while automatic synchronisation runs.
inline constexpr const char* kAutomaticTimeSyncEnabled =
    "org.freedesktop.timedate1.AutomaticTimeSyncEnabled";

// Calls SetTime(usecUtc, relative false, interactive true) on `bus`, with
// interactive authorisation allowed, and hands the answer to `done` on the
// calling thread's event loop. The service adds the time it spent asking
// for permission.
void CallTimedateSetTime(const QDBusConnection& bus, std::int64_t usecUtc,
                         std::function<void(TimedateAnswer)> done);

class TimedateClock : public SystemClock {
 public:
  void SetTime(const ClockReading& reading, Done done) override;
};

}  // namespace qv
