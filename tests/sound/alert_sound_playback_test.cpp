// The alert really sounds: a PulseAudio server of the test's own with a
// null sink, the program's alert playing into it, and the sink's monitor
// recorded with parecord; the recording must hold the chime.
//
// Its own test program: the audio system is connected to once per process,
// and here it must be this test's server.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "monitor/alert_notification_controller.h"
#include "app/monitor_fixture.h"

namespace qv::test {
namespace {

constexpr int kRate = 11025;

std::vector<double> ChimeSamples() {
  QFile file(QStringLiteral(":/monitor/alert_chime.wav"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  std::vector<double> out;
  for (qsizetype i = 44; i < bytes.size(); ++i) out.push_back((quint8(bytes[i]) - 128) / 128.0);
  return out;
}

std::vector<double> RecordedSamples(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  std::vector<double> out;
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
    const qint16 v = qint16(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8));
    out.push_back(v / 32768.0);
  }
  return out;
}

// Normalised correlation of `a` from `offset` with `b`, over `length`.
double Correlation(const std::vector<double>& a, long offset, const std::vector<double>& b,
                   std::size_t length) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const long j = offset + long(i);
    const double x = j >= 0 && j < long(a.size()) ? a[j] : 0.0;
    ab += x * b[i];
    aa += x * x;
    bb += b[i] * b[i];
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

class AlertSoundPlaybackTest : public MonitorFixture {
 protected:
  void TearDown() override {
    for (QProcess* p : {&recorder_, &server_}) {
      if (p->state() != QProcess::NotRunning) {
        p->terminate();
        if (!p->waitForFinished(3000)) p->kill();
        p->waitForFinished(3000);
      }
    }
    MonitorFixture::TearDown();
  }

  QTemporaryDir pulseDir_{QStringLiteral("/tmp/qv-pulse-XXXXXX")};
  QProcess server_;
  QProcess recorder_;
};

TEST_F(AlertSoundPlaybackTest, AlertPlaysTheChimeIntoTheAudioServer) {
  const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
  const QString parecord = QStandardPaths::findExecutable(QStringLiteral("parecord"));
  if (pulseaudio.isEmpty() || parecord.isEmpty()) {
    GTEST_SKIP() << "pulseaudio or parecord is not installed (Debian packages pulseaudio and "
                    "pulseaudio-utils; scripts/install-deps.sh installs them)";
  }
  ASSERT_TRUE(pulseDir_.isValid());
  const QString dir = pulseDir_.path();
  const QString socket = dir + QStringLiteral("/native");

  // A server of our own: no default script, no autospawn, no D-Bus, one
  // null sink and a socket in our directory. As root it runs in user mode
  // with a warning.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), dir);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
  env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir + QStringLiteral("/runtime"));
  env.insert(QStringLiteral("PULSE_STATE_PATH"), dir + QStringLiteral("/state"));
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  env.remove(QStringLiteral("DISPLAY"));
  server_.setProcessEnvironment(env);
  server_.setProcessChannelMode(QProcess::MergedChannels);
  server_.start(pulseaudio,
                {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                 QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                 QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-target=stderr"),
                 QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                 QStringLiteral("module-null-sink sink_name=qv_null rate=44100"),
                 QStringLiteral("-L"),
                 QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
  ASSERT_TRUE(server_.waitForStarted(5000)) << server_.errorString().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socket) ||
                                           server_.state() == QProcess::NotRunning; }, 10000));
  ASSERT_EQ(server_.state(), QProcess::Running) << server_.readAll().toStdString();
  ASSERT_TRUE(QFileInfo::exists(socket)) << server_.readAll().toStdString();

  const QString server = QStringLiteral("unix:") + socket;
  const QString recording = dir + QStringLiteral("/recording.raw");
  QProcessEnvironment recEnv = env;
  recEnv.insert(QStringLiteral("PULSE_SERVER"), server);
  recorder_.setProcessEnvironment(recEnv);
  recorder_.setProcessChannelMode(QProcess::MergedChannels);
  recorder_.start(parecord, {QStringLiteral("--device=qv_null.monitor"), QStringLiteral("--raw"),
                             QStringLiteral("--format=s16le"), QStringLiteral("--rate=11025"),
                             QStringLiteral("--channels=1"), recording});
  ASSERT_TRUE(recorder_.waitForStarted(5000)) << recorder_.errorString().toStdString();
  // Recording once its file grows (the monitor of an idle sink sends silence).
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(recording).size() > 0 ||
                                           recorder_.state() == QProcess::NotRunning; }, 10000));
  ASSERT_EQ(recorder_.state(), QProcess::Running) << recorder_.readAll().toStdString();

  // The program's audio goes to this server.
  qputenv("PULSE_SERVER", server.toUtf8());
  StartMonitor();
  SetSwitches(/*popup=*/false, /*sound=*/true);
  service_.SetQuote("sh600000", MonitorQuote("浦发银行", "10.50"));
  EnableWithCode(1, "sh600000");
  ArmAlert(1, "≥", "10");
  Tick();
  ASSERT_EQ(RecordLines().size(), 1);
  QObject* player = Monitor().Notifications().Sound();
  ASSERT_NE(player, nullptr) << "the sound module did not load";
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->property("playing").toBool(); }, 5000))
      << "status " << player->property("status").toInt();
  // The chime lasts six seconds; then a little silence.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !player->property("playing").toBool(); }, 12000));
  QTest::qWait(500);
  recorder_.terminate();
  ASSERT_TRUE(recorder_.waitForFinished(5000));

  const std::vector<double> chime = ChimeSamples();
  const std::vector<double> rec = RecordedSamples(recording);
  ASSERT_EQ(chime.size(), 66068u);
  ASSERT_GT(rec.size(), chime.size() / 2) << "recorded " << rec.size() << " samples";
  // The onset: the first sample well above the silence before it.
  const auto loud = std::find_if(rec.begin(), rec.end(), [](double x) { return std::fabs(x) > 0.05; });
  ASSERT_NE(loud, rec.end()) << "the recording is silent";
  const long onset = long(loud - rec.begin());
  // The best alignment near the onset, over the first strike.
  const std::size_t window = 2 * kRate;
  long best = onset;
  double bestCorrelation = -1;
  for (long lag = onset - 400; lag <= onset + 50; ++lag) {
    const double c = Correlation(rec, lag, chime, window);
    if (c > bestCorrelation) {
      bestCorrelation = c;
      best = lag;
    }
  }
  EXPECT_GT(bestCorrelation, 0.9) << "onset " << onset;
  // The whole chime, both strikes, as far as it was recorded.
  const std::size_t whole = std::min(chime.size(), rec.size() - std::size_t(std::max(0L, best)));
  EXPECT_GE(whole, chime.size() - kRate / 10) << "the recording ends early";
  EXPECT_GT(Correlation(rec, best, chime, whole), 0.9);
}

}  // namespace
}  // namespace qv::test
