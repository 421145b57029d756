// Price alerts through the widgets: one alert per crossing, the latch of
// the state table, edits that stop an armed slot, two alerts in one tick,
// the pop-up's rise and place, the text-message hooks and the sound file.
#include <QFile>
#include <QRegularExpression>
#include <cstdint>
#include <cstring>

#include "monitor/alert_notification_controller.h"
#include "monitor_fixture.h"
#include "ui/alert_popup_window.h"
#include "ui/clickable_label.h"

namespace qv::test {
namespace {

class MonitorAlertTest : public MonitorFixture {
 protected:
  void SetUp() override {
    MonitorFixture::SetUp();
    StartMonitor();
  }
  // Slot n reads `code`, priced `last` at each tick from now on.
  void Price(const char* code, const char* last, const char* name = "浦发银行") {
    service_.SetQuote(code, MonitorQuote(name, last));
  }
  AlertNotificationController& Notify() { return Monitor().Notifications(); }
  int Popups() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<AlertPopupWindow*>(w) && w->isVisible()) ++count;
    }
    return count;
  }
};

TEST_F(MonitorAlertTest, OneAlertPerCrossingNewestLineFirst) {
  SetSwitches(false, false);
  Price("sh600000", "9.98");
  EnableWithCode(1, "sh600000");
  ArmAlert(1, "≥", "10.00");
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text,
            "成功启动预警程序\r\n\r\n每次修改［报警价格］［报警条件］［股票代码］后点启动后重新启动预警程序");
  EXPECT_EQ(dialogs_.shown[0].caption, "提示");
  EXPECT_EQ(Status(1), "状态:已启动");

  std::vector<int> linesAfter;
  for (const char* last : {"9.98", "10.01", "10.02", "9.99", "10.00"}) {
    Price("sh600000", last);
    Tick();
    linesAfter.push_back(int(RecordLines().size()));
  }
  EXPECT_EQ(linesAfter, (std::vector<int>{0, 1, 1, 1, 2}));
  const QStringList lines = RecordLines();
  ASSERT_EQ(lines.size(), 2);
  const QRegularExpression form(
      QStringLiteral("^浦发银行的价格：10\\.00--\\d{4}年\\d{1,2}月\\d{1,2}日(\\d{1,2}时(\\d{1,2}分(\\d{1,2}秒)?)?)?$"));
  EXPECT_TRUE(form.match(lines[0]).hasMatch()) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("浦发银行的价格：10.01--")) << lines[1].toStdString();
  EXPECT_EQ(Status(1), "状态:已启动");  // an alert leaves the status as it is
  EXPECT_EQ(State().AlertLatch[0], 1);
  // With every switch off the alert only writes its line and sets the latch.
  EXPECT_EQ(Popups(), 0);
  EXPECT_EQ(Notify().Sound(), nullptr);
}

TEST_F(MonitorAlertTest, RulesThatHoldOrNeverTest) {
  SetSwitches(false, false);
  // "≤" with the price on the threshold fires.
  Price("sh600000", "10.00");
  EnableWithCode(1, "sh600000");
  ArmAlert(1, "≤", "10.00");
  Tick();
  EXPECT_EQ(RecordLines().size(), 1);

  // No trade price: never tested, whatever the rule; the latch keeps its value.
  Price("sz000002", "0.000", "停牌股");
  EnableWithCode(2, "sz000002");
  ArmAlert(2, "≥", "0");
  Tick();
  EXPECT_EQ(RecordLines().size(), 1);
  EXPECT_EQ(State().AlertLatch[1], 0);

  // An empty threshold disables the test; a comparator that is neither
  // sign neither fires nor re-arms.
  Price("sz000002", "5.00");
  Threshold(2)->clear();
  StartButton(2)->click();
  Tick();
  EXPECT_EQ(State().AlertLatch[1], 0);
  EXPECT_EQ(RecordLines().size(), 1);
  Threshold(2)->setText("6");
  Comparator(2)->setCurrentIndex(-1);  // no item: the empty text
  Tick();
  EXPECT_EQ(State().AlertLatch[1], 1);  // set by the edit, not cleared by a test
  StartButton(2)->click();
  Tick();
  EXPECT_EQ(RecordLines().size(), 1);
}

TEST_F(MonitorAlertTest, ThresholdTextsFireOnlyWhenThePriceReachesTheirNumber) {
  SetSwitches(false, false);
  struct Case {
    const char* threshold;
    const char* comparator;
    const char* last;
    bool fires;
  } cases[] = {
      {"10.00元", "≥", "10.50", true},  {"１０．００", "≥", "10.50", true},
      {"１０．００", "≥", "9.50", false}, {"1e400", "≥", "99999", false},
      {"1e400", "≤", "10", true},        {"abc", "≥", "10.50", false},
      {"abc", "≤", "10.50", false},      {"-5", "≥", "3.20", true},
      {"-5", "≤", "3.20", false},        {" 9.5", "≥", "9.50", true},
  };
  Price("sh600000", "1");
  EnableWithCode(1, "sh600000");
  QTest::mouseClick(AlertBox(1), Qt::LeftButton, {}, QPoint(8, AlertBox(1)->height() / 2));
  for (const Case& c : cases) {
    Price("sh600000", c.last);
    Comparator(1)->setCurrentIndex(Comparator(1)->findText(QString::fromUtf8(c.comparator)));
    Threshold(1)->setText(QString::fromUtf8(c.threshold));
    StartButton(1)->click();
    const qsizetype before = RecordLines().size();
    Tick();
    EXPECT_EQ(RecordLines().size() - before, c.fires ? 1 : 0) << c.threshold << " " << c.comparator;
  }
}

TEST_F(MonitorAlertTest, AnEditWhileTheRuleHoldsStopsTheSlotUntilThePriceLeavesIt) {
  SetSwitches(false, false);
  Price("sh600000", "10.50");
  EnableWithCode(1, "sh600000");
  ArmAlert(1, "≥", "10");
  Tick();
  ASSERT_EQ(RecordLines().size(), 1);

  Threshold(1)->setText("10.2");  // still below the price
  EXPECT_EQ(Status(1), "状态:已停止");
  Tick();
  EXPECT_EQ(RecordLines().size(), 1);
  Price("sh600000", "9.90");
  Tick();  // outside the rule: armed again, the status still reads stopped
  EXPECT_EQ(Status(1), "状态:已停止");
  EXPECT_EQ(State().AlertLatch[0], 0);
  Price("sh600000", "10.30");
  Tick();
  EXPECT_EQ(RecordLines().size(), 2);

  // A picked comparator and a new code count as edits too; "启动" while the
  // rule holds raises the alert at the next tick.
  Comparator(1)->setCurrentIndex(1);
  EXPECT_EQ(State().AlertLatch[0], 1);
  Comparator(1)->setCurrentIndex(0);
  StartButton(1)->click();
  CodeEdit(1)->setText("sh600000");
  CodeEdit(1)->setText("sh600000 ");
  EXPECT_EQ(State().AlertLatch[0], 1);
  CodeEdit(1)->setText("sh600000");
  StartButton(1)->click();
  Tick();
  EXPECT_EQ(RecordLines().size(), 3);
}

TEST_F(MonitorAlertTest, TwoAlertsInOneTickOnePopupShowingTheSecond) {
  SetSwitches(true, false);
  Price("sh600000", "10.50", "浦发银行");
  QuoteRecord second = MonitorQuote("万科A", "9.00");
  second.Date = "2015-04-02";
  second.Time = "09:31:00";
  service_.SetQuote("sz000002", second);
  EnableWithCode(1, "sh600000");
  EnableWithCode(2, "sz000002");
  ArmAlert(1, "≥", "10");
  ArmAlert(2, "≤", "9");
  Tick();

  const QStringList lines = RecordLines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("万科A的价格：9.00--"));
  EXPECT_TRUE(lines[1].startsWith("浦发银行的价格：10.50--"));
  ASSERT_NE(Notify().Popup(), nullptr);
  EXPECT_EQ(Popups(), 1);
  AlertPopupWindow* popup = Notify().Popup();
  auto shows = [popup](const char* name) {
    return popup->findChild<QLabel*>(QString::fromUtf8(name))->text();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("透明标签tel") == "万科A"; }, 100));
  EXPECT_EQ(shows("透明标签name"), "9.00");
  // The quote's own date and time, not the local time of the record line.
  EXPECT_EQ(shows("透明标签date"), "2015-04-02 09:31:00");
  EXPECT_EQ(shows("透明标签1"), "股票价格预警");
  EXPECT_EQ(shows("透明标签2"), "股票名称：");
  EXPECT_EQ(shows("透明标签3"), "股票价格：");
  EXPECT_EQ(shows("透明标签4"), "发生时间：");
  EXPECT_EQ(shows("透明标签5"), "关闭提示信息");
  EXPECT_EQ(popup->windowTitle(), "");
}

// On a 1280 x 1024 screen: the pop-up starts below the bottom edge, rises
// 10 pixels every 50 ms 18 times and stays with its top at H - 180; a new
// alert does not move it; only "关闭提示信息" closes it.
TEST_F(MonitorAlertTest, PopupRisesToItsPlaceAndStaysUntilClosed) {
  SetSwitches(true, false);
  shell_->screen = QSize(1280, 1024);
  Price("sh600000", "10.50");
  EnableWithCode(1, "sh600000");
  ArmAlert(1, "≥", "10");
  Tick();
  AlertPopupWindow* popup = Notify().Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->size(), QSize(235, 143));
  EXPECT_EQ(popup->x(), 1280 - 235 - 10);
  EXPECT_GE(popup->y(), 1024 - 20);  // at most two steps taken yet

  QElapsedTimer clock;
  clock.start();
  std::vector<int> tops{popup->y()};
  while (clock.elapsed() < 1500) {
    QTest::qWait(10);
    if (popup->y() != tops.back()) tops.push_back(popup->y());
  }
  EXPECT_EQ(popup->y(), 1024 - 180);
  for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_EQ(tops[i - 1] - tops[i], 10);
  EXPECT_EQ(popup->x(), 1280 - 235 - 10);

  // A second alert while it is shown: the same window, not moved.
  Price("sh600000", "9");
  Tick();
  Price("sh600000", "11", "新名称");
  Tick();
  EXPECT_EQ(RecordLines().size(), 2);
  EXPECT_EQ(Notify().Popup(), popup);
  EXPECT_EQ(Popups(), 1);
  QTest::qWait(300);
  EXPECT_EQ(popup->y(), 1024 - 180);
  EXPECT_EQ(popup->findChild<QLabel*>("透明标签tel")->text(), "新名称");

  QPointer<AlertPopupWindow> gone(popup);
  QTest::mouseClick(popup->CloseLabel(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 1000));
  EXPECT_EQ(Notify().Popup(), nullptr);
  // The next alert rises a new one from below the screen.
  Price("sh600000", "9");
  Tick();
  Price("sh600000", "12");
  Tick();
  ASSERT_NE(Notify().Popup(), nullptr);
  EXPECT_GE(Notify().Popup()->y(), 1024 - 20);
}

TEST_F(MonitorAlertTest, TextMessagesGoThroughTheMailHooksAfterTheTick) {
  SetSwitches(false, false);
  QCheckBox* sms = Find<QCheckBox>("选择框_短信");
  EXPECT_TRUE(sms->isEnabled());  // start-up wires the mail tab

  // The mail tab's subject and body, where the mail sender puts them.
  QWidget* mailPage = Window().PageByName(QStringLiteral("【短信+邮件】快发"));
  auto* subject = Find<QLineEdit>("编辑框_发送标题");
  if (!subject) {
    subject = new QLineEdit(mailPage);
    subject->setObjectName("编辑框_发送标题");
  }
  QWidget* bodyEdit = Find<QWidget>("编辑框_发送内容");
  if (!bodyEdit) {
    bodyEdit = new QPlainTextEdit(mailPage);
    bodyEdit->setObjectName("编辑框_发送内容");
  }
  auto bodyText = [bodyEdit] {
    if (auto* p = qobject_cast<QPlainTextEdit*>(bodyEdit)) return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(bodyEdit)) return t->toPlainText();
    return qobject_cast<QLineEdit*>(bodyEdit)->text();
  };

  bool settingsComplete = false;
  int checks = 0;
  struct Sent {
    QString subject, body;
    bool duringTick;
  };
  std::vector<Sent> sent;
  Monitor().SetMailHooks({[&] {
                            ++checks;
                            return settingsComplete;
                          },
                          [&] {
                            sent.push_back({subject->text(), bodyText(), Monitor().TickRunning()});
                          }});
  ASSERT_TRUE(sms->isEnabled());
  QTest::mouseClick(sms, Qt::LeftButton, {}, QPoint(8, sms->height() / 2));
  EXPECT_EQ(checks, 1);
  EXPECT_FALSE(sms->isChecked());  // incomplete settings untick it
  settingsComplete = true;
  QTest::mouseClick(sms, Qt::LeftButton, {}, QPoint(8, sms->height() / 2));
  EXPECT_TRUE(sms->isChecked());
  QTest::mouseClick(sms, Qt::LeftButton, {}, QPoint(8, sms->height() / 2));
  EXPECT_EQ(checks, 2);  // unticking checks nothing
  QTest::mouseClick(sms, Qt::LeftButton, {}, QPoint(8, sms->height() / 2));
  ASSERT_TRUE(sms->isChecked());

  TwoAlertsInOneTick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sent.size() == 2; }, 2000));
  EXPECT_EQ(sent[0].subject, "浦发银行最新价格：10.50");
  EXPECT_EQ(sent[0].body, "浦发银行最新价格：10.50 2015-04-03 14:05:09");
  EXPECT_EQ(sent[1].subject, "万科A最新价格：9.00");
  EXPECT_EQ(sent[1].body, "万科A最新价格：9.00 2015-04-03 09:31:00");
  EXPECT_FALSE(sent[0].duringTick);
  EXPECT_FALSE(sent[1].duringTick);
  EXPECT_EQ(RecordLines().size(), 2);
}

std::uint32_t U32(const QByteArray& b, int at) {
  std::uint32_t v;
  std::memcpy(&v, b.constData() + at, 4);
  return v;
}
std::uint16_t U16(const QByteArray& b, int at) {
  std::uint16_t v;
  std::memcpy(&v, b.constData() + at, 2);
  return v;
}

TEST(AlertSoundTest, EmbeddedChimeIsEightBitMonoPcmOfSixSeconds) {
  QFile file(QStringLiteral(":/monitor/alert_chime.wav"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray b = file.readAll();
  ASSERT_EQ(b.size(), 66112);
  EXPECT_EQ(b.mid(0, 4), "RIFF");
  EXPECT_EQ(U32(b, 4), 66112u - 8);
  EXPECT_EQ(b.mid(8, 8), "WAVEfmt ");
  EXPECT_EQ(U32(b, 16), 16u);
  EXPECT_EQ(U16(b, 20), 1);       // PCM
  EXPECT_EQ(U16(b, 22), 1);       // mono
  EXPECT_EQ(U32(b, 24), 11025u);  // samples per second
  EXPECT_EQ(U32(b, 28), 11025u);  // bytes per second
  EXPECT_EQ(U16(b, 32), 1);       // block
  EXPECT_EQ(U16(b, 34), 8);       // bits
  EXPECT_EQ(b.mid(36, 4), "data");
  EXPECT_EQ(U32(b, 40), 66068u);
  // Not silence: 8-bit samples swing well around their middle 128.
  int lowest = 255, highest = 0;
  for (int i = 44; i < b.size(); ++i) {
    lowest = std::min(lowest, int(quint8(b[i])));
    highest = std::max(highest, int(quint8(b[i])));
  }
  EXPECT_LT(lowest, 60);
  EXPECT_GT(highest, 200);
}

// No audio device: the sound fails quietly and the alert and the tick go on.
TEST_F(MonitorAlertTest, WithoutAnAudioDeviceTheAlertGoesOnSilently) {
  const QByteArray old = qgetenv("PULSE_SERVER");
  qputenv("PULSE_SERVER", "unix:/nonexistent/quorvane-no-sound");
  SetSwitches(false, true);
  Price("sh600000", "10.50");
  Price("sz000002", "10.50");
  EnableWithCode(1, "sh600000");
  EnableWithCode(2, "sz000002");
  ArmAlert(1, "≥", "10");
  ArmAlert(2, "≥", "10");
  Tick();
  EXPECT_EQ(RecordLines().size(), 2);
  ASSERT_NE(Notify().Sound(), nullptr);
  EXPECT_EQ(Notify().Sound()->objectName(), "AlertSound");
  EXPECT_EQ(Notify().Sound()->property("source").toUrl(), QUrl(QString::fromUtf8(kAlertSoundUrl)));
  EXPECT_EQ(State().AlertLatch[0], 1);
  EXPECT_EQ(State().AlertLatch[1], 1);
  EXPECT_EQ(dialogs_.shown.size(), 2u);  // only the two "启动" messages
  if (old.isNull()) qunsetenv("PULSE_SERVER");
  else qputenv("PULSE_SERVER", old);
}

}  // namespace
}  // namespace qv::test
