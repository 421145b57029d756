// The version checks through the real main window: the manual check of the
// label "手工检测更新版本" and the automatic one of "时钟1", against our fake
// update server.
#include <gtest/gtest.h>

#include <QTest>

#include "common/encoding.h"
#include "platform/window_timer.h"
#include "support/program_fixture.h"
#include "ui/balloon_tip.h"
#include "ui/clickable_label.h"
#include "update/update_state.h"
#include "update/version_check_controller.h"

namespace qv::test {
namespace {

const std::string kNote = "修正了若干问题";
const QString kQuestion = QString::fromStdString(
    "发现新版本：\r\n---------\r\n\r\n版本日期：20150501\r\n" + kNote +
    "\r\n\r\n---------\r\n点【确定】自动升级，点【取消】放弃升级");
const QString kBalloon = QString::fromStdString(
    "发现新版本：\r\n---------\r\n\r\n版本日期：20150501\r\n" + kNote +
    "\r\n\r\n---------\r\n【点击我】立刻自动更新");

std::string Reply(const std::string& mode) {
  return EncodeGb18030("Quorvane 6.50|20150501|" + kNote + "|" + mode);
}

class VersionCheckTest : public ProgramFixture {
 protected:
  void Serve(const std::string& body) { server_.Serve("/version.txt", body); }
  WindowTimer& Timer(const char* name) { return *Window().Timer(QString::fromUtf8(name)); }
  UpdateState& State() { return *app_->updateState; }
  QString Balloon() { return Window().UpdateBalloon()->Text(); }
  QString LabelText() { return Window().UpdateLabel()->text(); }
  void ClickLabel() { QTest::mouseClick(Window().UpdateLabel(), Qt::LeftButton); }
  bool WaitForBoxes(std::size_t n) {
    return QTest::qWaitFor([&] { return dialogs_.shown.size() >= n; }, 5000);
  }
  // Runs the automatic check and waits until its worker has handed back.
  void RunAutomatic() {
    app_->versionCheck->RunAutomaticVersionCheck();
    ASSERT_TRUE(QTest::qWaitFor([] { return RunningWorkers() == 0; }, 5000));
    QTest::qWait(20);  // the hand-back itself
  }
};

TEST_F(VersionCheckTest, ManualCheckSaysWhyNothingIsOffered) {
  struct Case {
    std::string body;  // empty: nothing served (an HTML 404 page)
    const char* message;
  } cases[] = {
      {"", "暂时无法连接到更新服务器，稍后再连！"},
      {"<html><body>Quorvane|20150501|x|1</body></html>", "暂时无法连接到更新服务器，稍后再连！"},
      {"Quorvane|20150501|x", "远程更新服务器维护中，稍后再连"},
      {"Quorvane|20150403|x|1", "你现在使用的版本已经是最新版本！"},
  };
  StartProgram();
  for (const Case& c : cases) {
    dialogs_.shown.clear();
    if (!c.body.empty()) Serve(c.body);
    ClickLabel();
    ASSERT_TRUE(WaitForBoxes(1)) << c.body;
    EXPECT_EQ(dialogs_.shown[0].text, QString::fromUtf8(c.message)) << c.body;
    EXPECT_EQ(dialogs_.shown[0].caption, "消息");
    EXPECT_EQ(Timer("时钟2").Period(), 0);
  }
}

TEST_F(VersionCheckTest, ManualCheckAsksAndOkStartsTheUpdate) {
  Serve(Reply("2"));  // the mode is not looked at by the manual check
  StartProgram();
  dialogs_.answers = {MessageResult::Cancel, MessageResult::Ok};

  ClickLabel();
  ASSERT_TRUE(WaitForBoxes(1));
  EXPECT_EQ(dialogs_.shown[0].text, kQuestion);
  EXPECT_EQ(dialogs_.shown[0].caption, "提示");
  EXPECT_EQ(dialogs_.shown[0].buttons, MessageButtons::OkCancel);
  EXPECT_EQ(Balloon(), kBalloon);
  EXPECT_EQ(State().NewVersionNote, kNote);
  EXPECT_EQ(Timer("时钟2").Period(), 0);  // Cancel: nothing more
  EXPECT_EQ(State().NewVersionDate, "");

  ClickLabel();
  ASSERT_TRUE(WaitForBoxes(2));
  EXPECT_EQ(Timer("时钟2").Period(), 1000);
  EXPECT_EQ(State().NewVersionDate, "20150501");
}

TEST_F(VersionCheckTest, AutomaticCheckActsOnTheMode) {
  struct Case {
    std::string body;
    std::vector<MessageResult> answers;
    std::size_t boxes;
    int timer2;
    bool signalled;
    const char* date;
    bool balloon;
  } cases[] = {
      {Reply("0"), {}, 0, 1000, false, "20150501", true},
      {Reply("1"), {MessageResult::Ok}, 1, 1000, false, "20150501", true},
      {Reply("1"), {MessageResult::Cancel}, 1, 0, true, "", true},
      {Reply("2"), {}, 0, 0, true, "20150501", true},
      {Reply("7"), {}, 0, 0, false, "", true},
      {"<HTML>Quorvane|20150501|x|0</HTML>", {}, 0, 0, false, "", false},
      {"Quorvane|20150501|x", {}, 0, 0, false, "", false},
      {"Quorvane|20150403|x|0", {}, 0, 0, false, "", false},
  };
  StartProgram();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    dialogs_.shown.clear();
    dialogs_.answers.assign(c.answers.begin(), c.answers.end());
    State().NewVersionDate.clear();
    Window().UpdateBalloon()->Show({});
    Window().UpdateLabel()->setText("手工检测更新版本");
    Timer("时钟2").SetPeriod(0);
    Timer("时钟_闪烁").SetPeriod(0);
    Serve(c.body);

    RunAutomatic();
    EXPECT_EQ(dialogs_.shown.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(dialogs_.shown[0].text, kQuestion);
    }
    EXPECT_EQ(Timer("时钟2").Period(), c.timer2);
    EXPECT_EQ(LabelText(), c.signalled ? "发现新版本-点击更新" : "手工检测更新版本");
    EXPECT_EQ(Timer("时钟_闪烁").Period(), c.signalled ? 1000 : 0);
    EXPECT_EQ(State().NewVersionDate, c.date);
    EXPECT_EQ(Balloon(), c.balloon ? kBalloon : QString());
  }
}

TEST_F(VersionCheckTest, TimerOneRunsTheAutomaticCheckOnceASecondAfterStart) {
  Serve(Reply("2"));
  StartProgram();
  EXPECT_EQ(Timer("时钟1").Period(), 1000);
  EXPECT_TRUE(QTest::qWaitFor([&] { return LabelText() == "发现新版本-点击更新"; }, 5000));
  EXPECT_EQ(Timer("时钟1").Period(), 0);
  EXPECT_EQ(server_.RequestCount("/version.txt"), 1u);
  EXPECT_TRUE(dialogs_.shown.empty());

  // The signalled label then runs the manual check, which asks.
  dialogs_.answers = {MessageResult::Cancel};
  ClickLabel();
  ASSERT_TRUE(WaitForBoxes(1));
  EXPECT_EQ(dialogs_.shown[0].text, kQuestion);
}

TEST_F(VersionCheckTest, TwoManualChecksSideBySideShowOneQuestionAtATime) {
  Serve(Reply("1"));
  StartProgram();
  dialogs_.whileOpen = [] { QTest::qWait(400); };
  dialogs_.answers = {MessageResult::Cancel, MessageResult::Cancel};

  ClickLabel();
  ClickLabel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs_.shown.size() == 2; }, 8000));
  QTest::qWait(500);
  EXPECT_EQ(dialogs_.maxOpen, 1);
  EXPECT_EQ(dialogs_.shown[0].text, kQuestion);
  EXPECT_EQ(dialogs_.shown[1].text, kQuestion);
}

}  // namespace
}  // namespace qv::test
