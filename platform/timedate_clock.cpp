#include "platform/timedate_clock.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <ctime>

namespace qv {
namespace {

constexpr const char* kService = "org.freedesktop.timedate1";
constexpr const char* kPath = "/org/freedesktop/timedate1";
// Long enough for the user to answer the permission dialog.
constexpr int kCallTimeoutMs = 120000;

// Errors that say no time service is there to ask.
bool NoService(const QString& error) {
  return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
         error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
         error == QLatin1String("org.freedesktop.DBus.Error.NoServer") ||
         error == QLatin1String("org.freedesktop.DBus.Error.Disconnected") ||
         error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
         error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
         error.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}

std::int64_t Microseconds(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

// The clock call, for a program that may set the clock itself.
bool SetClockItself(const SystemClock& clock, const ClockReading& reading) {
  const std::int64_t usec = Microseconds(reading.At(clock.Monotonic()));
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(usec / 1000000);
  ts.tv_nsec = static_cast<long>(usec % 1000000) * 1000;
  return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

}  // namespace

void CallTimedateSetTime(const QDBusConnection& bus, std::int64_t usecUtc,
                         std::function<void(TimedateAnswer)> done) {
  if (!bus.isConnected()) {
    done(TimedateAnswer::NoService);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                     QLatin1String(kService),
                                                     QStringLiteral("SetTime"));
  call << QVariant::fromValue<qlonglong>(usecUtc) << false << true;
  call.setInteractiveAuthorizationAllowed(true);
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [done = std::move(done)](QDBusPendingCallWatcher* w) {
                     w->deleteLater();
                     if (!w->isError()) {
                       done(TimedateAnswer::Set);
                     } else if (NoService(w->error().name())) {
                       done(TimedateAnswer::NoService);
                     } else {
                       done(TimedateAnswer::Refused);
                     }
                   });
}

void TimedateClock::SetTime(const ClockReading& reading, Done done) {
  // The time is taken at the moment of the call.
  const std::int64_t usec = Microseconds(reading.At(Monotonic()));
  CallTimedateSetTime(QDBusConnection::systemBus(), usec,
                      [this, reading, done = std::move(done)](TimedateAnswer answer) {
                        if (answer == TimedateAnswer::NoService) {
                          done(SetClockItself(*this, reading));
                        } else {
                          done(answer == TimedateAnswer::Set);
                        }
                      });
}

}  // namespace qv
