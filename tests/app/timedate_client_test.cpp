// The call to the system's time service, against a time service of the
// test's own on a private message bus (a dbus-daemon started for the test):
// the arguments SetTime is given, permission asked for interactively, and
// the answers set, refused (automatic synchronisation on, no permission)
// and no service. Only the call is tested: the clock setter itself, which
// falls back to setting the clock, is never used in tests.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <optional>

#include "platform/timedate_clock.h"

namespace qv::test {
namespace {

// Answers SetTime as the test says and remembers what it was given.
class FakeTimedate : public QDBusVirtualObject {
 public:
  QString error;  // empty: the time is set
  qlonglong usec = 0;
  bool relative = true;
  bool interactive = false;
  bool authorizationAllowed = false;
  int calls = 0;

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String("org.freedesktop.timedate1") ||
        message.member() != QLatin1String("SetTime") || message.signature() != QLatin1String("xbb"))
      return false;
    ++calls;
    const QList<QVariant> args = message.arguments();
    usec = args[0].toLongLong();
    relative = args[1].toBool();
    interactive = args[2].toBool();
    authorizationAllowed = message.isInteractiveAuthorizationAllowed();
    connection.send(error.isEmpty() ? message.createReply()
                                    : message.createErrorReply(error, QStringLiteral("refused")));
    return true;
  }
};

class TimedateClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    bus_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus_.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bus_.canReadLine(); }, 5000));
    const QString address = QString::fromUtf8(bus_.readLine()).trimmed();
    client_.emplace(QDBusConnection::connectToBus(address, QStringLiteral("qv_timedate_client")));
    service_.emplace(QDBusConnection::connectToBus(address, QStringLiteral("qv_timedate_service")));
    ASSERT_TRUE(client_->isConnected());
    ASSERT_TRUE(service_->isConnected());
  }
  void TearDown() override {
    client_.reset();
    service_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("qv_timedate_client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("qv_timedate_service"));
    if (bus_.state() != QProcess::NotRunning) {
      bus_.terminate();
      bus_.waitForFinished(5000);
    }
  }
  void Serve() {
    ASSERT_TRUE(service_->registerVirtualObject(QStringLiteral("/org/freedesktop/timedate1"), &timedate_));
    ASSERT_TRUE(service_->registerService(QStringLiteral("org.freedesktop.timedate1")));
  }
  std::optional<TimedateAnswer> Call(qlonglong usec) {
    std::optional<TimedateAnswer> answer;
    CallTimedateSetTime(*client_, usec, [&](TimedateAnswer a) { answer = a; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    return answer;
  }

  QProcess bus_;
  std::optional<QDBusConnection> client_;
  std::optional<QDBusConnection> service_;
  FakeTimedate timedate_;
};

TEST_F(TimedateClientTest, SetsTheAbsoluteTimeAskingForPermission) {
  Serve();
  EXPECT_EQ(Call(1677326400123456), TimedateAnswer::Set);
  EXPECT_EQ(timedate_.calls, 1);
  EXPECT_EQ(timedate_.usec, 1677326400123456);
  EXPECT_FALSE(timedate_.relative);
  EXPECT_TRUE(timedate_.interactive);
  EXPECT_TRUE(timedate_.authorizationAllowed);
}

TEST_F(TimedateClientTest, RefusalsAreFailuresAndNoServiceIsToldApart) {
  Serve();
  for (const char* error : {kAutomaticTimeSyncEnabled, "org.freedesktop.DBus.Error.AccessDenied",
                            "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"}) {
    timedate_.error = QString::fromUtf8(error);
    EXPECT_EQ(Call(1), TimedateAnswer::Refused) << error;
  }
  EXPECT_EQ(timedate_.calls, 3);

  service_->unregisterService(QStringLiteral("org.freedesktop.timedate1"));
  EXPECT_EQ(Call(1), TimedateAnswer::NoService);
  EXPECT_EQ(timedate_.calls, 3);
}

}  // namespace
}  // namespace qv::test
