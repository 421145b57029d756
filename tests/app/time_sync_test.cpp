// The clock correction under "【网络校时】", clicked as a user would against
// a Daytime server of our own on 127.0.0.1: the server time in China time,
// the difference and the delay, every status, bad replies, a stalled and a
// refused connection, and the correction through a fake clock that records
// the instant it is asked for and never sets the machine's clock.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "fakes/fake_daytime_server.h"
#include "main_window_fixture.h"
#include "timesync/time_sync_controller.h"

namespace qv::test {
namespace {

using namespace std::chrono;
using namespace std::string_literals;

// 23-02-25 12:00:00 UTC, 20:00 in China.
const sys_seconds kServerTime = sys_days{year{2023} / 2 / 25} + hours{12};

// Runs with TZ set to `zone`, and puts the old value back.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (old_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", old_.c_str(), 1);
    }
    tzset();
  }

 private:
  std::string old_;
};

class TimeSyncTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    Start();
    app_->timeSync->SetTimeouts(2000, 400);
    Window().Tabs()->setCurrentIndex(Window().FindTabByName("股票计算器+校时"));
    Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    daytime_.SetTime(kServerTime);
    SetServer(QString::fromStdString(daytime_.Address()));
  }

  QString Text(const char* name) {
    auto* label = Find<QLabel>(name);
    EXPECT_NE(label, nullptr) << name;
    return label ? label->text() : QString();
  }
  void SetServer(const QString& text) {
    QLineEdit* edit = Find<QComboBox>("组合框1")->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  void Click(const char* name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }

  // Clicks "[1].连接" and waits until the connection is over.
  void Connect() {
    Click("按钮_连接");
    ASSERT_TRUE(QTest::qWaitFor([&] {
      const QString s = Text("状态");
      return s != "正在连接服务器..." && s != "连接成功！等待下传数据...";
    }, 5000)) << Text("状态").toStdString();
  }
  // The local clock `offset` from the server's time.
  void SetLocalClock(milliseconds offset) { clock_.now = system_clock::time_point(kServerTime) + offset; }

  // The dynamic labels are wide enough for what they show.
  void ExpectShownWhole() {
    for (const char* name : {"服务器时间", "时间差", "状态"}) {
      auto* label = Find<QLabel>(name);
      EXPECT_GE(label->width(), label->sizeHint().width()) << name << ": " << label->text().toStdString();
    }
  }

  FakeDaytimeServer daytime_;
};

TEST_F(TimeSyncTest, ControlsStartInTheirDesignState) {
  auto* servers = Find<QComboBox>("组合框1");
  ASSERT_NE(servers, nullptr);
  ASSERT_EQ(servers->count(), 5);
  EXPECT_EQ(servers->itemText(0), "time-a-g.nist.gov");
  EXPECT_EQ(servers->itemText(4), "time-b-wwv.nist.gov");
  EXPECT_EQ(servers->currentIndex(), 0);
  EXPECT_EQ(Text("标签_网络校时"), "【网络校时】");
  EXPECT_EQ(Text("标签服务器地址"), "服务器地址：");
  EXPECT_EQ(Text("cc"), " 原子钟时间：");
  EXPECT_EQ(Text("cc2"), " 本地时间差：");
  EXPECT_EQ(Text("cc3"), "   状    态：");
  EXPECT_EQ(Text("状态"), "按连接获得原子钟时间。");
  EXPECT_EQ(Text("服务器时间"), "");
  EXPECT_EQ(Text("时间差"), "");
  EXPECT_EQ(Text("标签_保持连接"), "必须与Internet保持连接");
  EXPECT_EQ(Find<QPushButton>("按钮_连接")->text(), "[1].连接");
  EXPECT_EQ(Find<QPushButton>("按钮_校对")->text(), "[2].校对");
}

TEST_F(TimeSyncTest, DifferenceOfTheLocalClockInEveryZone) {
  struct Case {
    int offsetMs;  // local clock minus server
    const char* serverTime;
    const char* difference;
    const char* status;
  } cases[] = {
      {0, " ", "", "系统时间准确，无须校对。"},
      {400, " ", "", "系统时间准确，无须校对。"},    // under a second counts as exact
      {-900, " ", "", "系统时间准确，无须校对。"},
      {-3000, "2023年2月25日20时", "系统时间走慢3秒", "网络延时：0秒"},
      {3000, "2023年2月25日20时", "系统时间走快3秒", "网络延时：0秒"},
      {-3600 * 8 * 1000, "2023年2月25日20时", "系统时间走慢28800秒", "网络延时：0秒"},
  };
  for (const char* zone : {"UTC", "Asia/Shanghai", "America/New_York"}) {
    ZoneScope scope(zone);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << zone << " " << c.offsetMs << " ms");
      SetLocalClock(milliseconds(c.offsetMs));
      Connect();
      EXPECT_EQ(Text("服务器时间"), c.serverTime);
      EXPECT_EQ(Text("时间差"), c.difference);
      EXPECT_EQ(Text("状态"), c.status);
      ExpectShownWhole();
    }
  }
}

// Set QV_TIMESYNC_SHOT to a file name to keep a picture of the tab.
TEST_F(TimeSyncTest, AShownReplyCoversNothingOnThePage) {
  daytime_.SetTime(sys_days{year{2023} / 12 / 31} + hours{15} + minutes{59} + seconds{59});
  clock_.now = system_clock::time_point(sys_days{year{2023} / 12 / 31} + hours{15});
  Connect();
  ASSERT_EQ(Text("服务器时间"), "2023年12月31日23时59分59秒");
  ASSERT_EQ(Text("时间差"), "系统时间走慢3599秒");
  ExpectShownWhole();
  QWidget* page = Window().PageByName("股票计算器+校时");
  const QList<QWidget*> controls = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (const char* name : {"服务器时间", "时间差", "状态"}) {
    QWidget* label = Find<QLabel>(name);
    EXPECT_TRUE(page->rect().contains(label->geometry())) << name;
    for (QWidget* other : controls) {
      if (other != label && !other->isHidden() && !other->objectName().isEmpty()) {
        EXPECT_FALSE(label->geometry().intersects(other->geometry()))
            << name << " covers " << other->objectName().toStdString();
      }
    }
  }
  if (const char* shot = std::getenv("QV_TIMESYNC_SHOT")) Window().grab().save(QString::fromLocal8Bit(shot));
}

TEST_F(TimeSyncTest, ReplySplitOverReadsAndTheNetworkDelay) {
  // The line in three pieces; 2.5 s pass between the connection and the reply.
  daytime_.SetReply(FakeDaytimeServer::NistLine(kServerTime), 20, milliseconds(150));
  SetLocalClock(milliseconds(-5500));
  Click("按钮_连接");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Text("状态") == "连接成功！等待下传数据..."; }, 3000));
  clock_.Advance(milliseconds(2500));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Text("状态") != "连接成功！等待下传数据..."; }, 3000));
  EXPECT_EQ(Text("状态"), "网络延时：2秒");
  EXPECT_EQ(Text("时间差"), "系统时间走慢3秒");
  EXPECT_EQ(Text("服务器时间"), "2023年2月25日20时");
}

TEST_F(TimeSyncTest, CorrectionSetsTheServersTimeNowOnce) {
  SetLocalClock(milliseconds(-3000));
  Connect();
  ASSERT_EQ(Text("时间差"), "系统时间走慢3秒");
  // The user looks for a while before the second click.
  clock_.Advance(milliseconds(7250));
  Click("按钮_校对");
  ASSERT_EQ(clock_.setTo.size(), 1u);
  EXPECT_EQ(clock_.setTo[0], system_clock::time_point(kServerTime) + milliseconds(7250));
  EXPECT_EQ(Text("状态"), "系统时间已被校正！");
  EXPECT_EQ(Text("时间差"), "");
  EXPECT_EQ(Text("服务器时间"), " ");

  Click("按钮_校对");
  EXPECT_EQ(Text("状态"), "系统时间校正失败！");
  EXPECT_EQ(clock_.setTo.size(), 1u) << "a second click sets nothing";
}

TEST_F(TimeSyncTest, CorrectionFailsWithoutATimeOrWhenTheSystemRefuses) {
  // Before any reply.
  Click("按钮_校对");
  EXPECT_EQ(Text("状态"), "系统时间校正失败！");
  // After a reply that found the clock exact.
  SetLocalClock(milliseconds(200));
  Connect();
  Click("按钮_校对");
  EXPECT_EQ(Text("状态"), "系统时间校正失败！");
  EXPECT_TRUE(clock_.setTo.empty());

  // The system refuses (no permission, automatic synchronisation on).
  clock_.accept = false;
  SetLocalClock(milliseconds(-3000));
  Connect();
  Click("按钮_校对");
  EXPECT_EQ(clock_.setTo.size(), 1u);
  EXPECT_EQ(Text("状态"), "系统时间校正失败！");
  EXPECT_EQ(Text("时间差"), "");
  EXPECT_EQ(Text("服务器时间"), " ");
}

TEST_F(TimeSyncTest, ClicksWhileTheSystemAsksForPermissionAreIgnored) {
  clock_.answerLater = true;
  SetLocalClock(milliseconds(3000));
  Connect();
  Click("按钮_校对");
  Click("按钮_校对");
  EXPECT_EQ(clock_.setTo.size(), 1u);
  EXPECT_EQ(Text("时间差"), "系统时间走快3秒") << "unchanged until the answer";
  clock_.Answer(true);
  EXPECT_EQ(Text("状态"), "系统时间已被校正！");
  EXPECT_EQ(Text("服务器时间"), " ");
}

TEST_F(TimeSyncTest, NoReplyChangesNothingElse) {
  SetLocalClock(milliseconds(-3000));
  Connect();
  daytime_.SetReply("");  // connects, then closes without a byte
  Connect();
  EXPECT_EQ(Text("状态"), "服务器没有下传数据！");
  EXPECT_EQ(Text("服务器时间"), "2023年2月25日20时");
  Click("按钮_校对");
  EXPECT_EQ(Text("状态"), "系统时间已被校正！");
  EXPECT_EQ(clock_.setTo.size(), 1u);
}

TEST_F(TimeSyncTest, BadRepliesShowAStatusAndLeaveNothingToCorrect) {
  struct Case {
    std::string reply;
    const char* status;
  } cases[] = {
      {"60000 23-02-25 12:00:00 00 0 0  45.0 UTC(NIST) * \n", "服务器返回的时间无法识别！"},
      {"\n60000 23-02-25\n", "服务器返回的时间无法识别！"},
      {"\n60000 26-13-45 12:00:00 00 0 0  45.0 UTC(NIST) * \n", "服务器返回的时间无法识别！"},
      {"\n60000 23-02-25 25:61:61 00 0 0  45.0 UTC(NIST) * \n", "服务器返回的时间无法识别！"},
      {"\n60000 23-02-25 12:0", "服务器返回的时间无法识别！"},  // short line, then closed
      {"\n\xb7\xfe\xce\xf1\xc6\xf7 23-02-25 \xca\xb1\xbc\xe4\n", "服务器返回的时间无法识别！"},
      {std::string(10 * 1024, 'x'), "服务器返回的时间无法识别！"},
      {"\n" + std::string(10 * 1024, '1'), "服务器返回的时间无法识别！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.substr(0, 40));
    // A good reading first, which a bad reply must not leave behind.
    daytime_.SetTime(kServerTime);
    SetLocalClock(milliseconds(-3000));
    Connect();
    ASSERT_EQ(Text("时间差"), "系统时间走慢3秒");

    daytime_.SetReply(c.reply);
    Connect();
    EXPECT_EQ(Text("状态"), c.status);
    EXPECT_EQ(Text("时间差"), "");
    EXPECT_EQ(Text("服务器时间"), " ");
    ExpectShownWhole();
    Click("按钮_校对");
    EXPECT_EQ(Text("状态"), "系统时间校正失败！");
  }
  EXPECT_TRUE(clock_.setTo.empty());
}

TEST_F(TimeSyncTest, WindowAnswersWhileAServerSendsNothing) {
  daytime_.SetStall(true);
  Click("按钮_连接");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Text("状态") == "连接成功！等待下传数据..."; }, 3000));
  // Other controls work meanwhile.
  auto* price = Find<QLineEdit>("编辑框单价");
  QTest::keyClicks(price, "10");
  EXPECT_EQ(price->text(), "10");
  Window().Tabs()->setCurrentIndex(Window().FindTabByName("加密记事本"));
  Window().Tabs()->setCurrentIndex(Window().FindTabByName("股票计算器+校时"));
  EXPECT_EQ(Text("状态"), "连接成功！等待下传数据...");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Text("状态") == "服务器没有下传数据！"; }, 3000));
  EXPECT_EQ(daytime_.Connections(), 1);
}

TEST_F(TimeSyncTest, FailedConnections) {
  // A good reading first: a failed connection changes nothing else.
  SetLocalClock(milliseconds(-3000));
  Connect();
  const QString closedPort = QString::fromStdString(daytime_.Address());
  daytime_.Close();
  for (const QString& server : {closedPort, QString("a b"), QString("127.0.0.1:0"), QString("")}) {
    SCOPED_TRACE(server.toStdString());
    SetServer(server);
    Connect();
    EXPECT_EQ(Text("状态"), "连接服务器失败！");
    EXPECT_EQ(Text("服务器时间"), "2023年2月25日20时");
  }
  // A server that does not answer the handshake: the attempt ends after
  // the connection time-out.
  FakeDaytimeServer silent;
  silent.StallHandshakes();
  app_->timeSync->SetTimeouts(300, 400);
  SetServer(QString::fromStdString(silent.Address()));
  Click("按钮_连接");
  QTest::qWait(150);
  EXPECT_EQ(Text("状态"), "正在连接服务器...");
  Connect();
  EXPECT_EQ(Text("状态"), "连接服务器失败！");
  EXPECT_EQ(silent.Connections(), 0);

  // The reading of the last reply still sets the clock.
  Click("按钮_校对");
  EXPECT_EQ(Text("状态"), "系统时间已被校正！");
  EXPECT_EQ(clock_.setTo.size(), 1u);
}

}  // namespace
}  // namespace qv::test
