// The tab "【短信+邮件】快发" used as a user would, against a real SMTP
// server on 127.0.0.1: the checks and their messages, the result log, the
// transfers off the UI thread one after another, the text-message box's
// check, and the settings with the stored password across a restart.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "common/encoding.h"
#include "common/ini_file.h"
#include "mail/mail_controller.h"
#include "mail/mail_settings.h"
#include "mail/password_protection.h"
#include "platform/curl_smtp_client.h"
#include "support/local_smtp_server.h"
#include "support/program_fixture.h"

namespace qv::test {
namespace {

using Mode = LocalSmtpServer::Mode;

// Tests reach the window's controls by object name and the transfer state through Mail(). The
// helpers read and write the boxes directly, while the actions under test go through simulated
// clicks or calls on the controller.
class MailTabTest : public ProgramFixture {
 protected:
  // Starts the program with [hosts] smtp (and smtps) pointed at local servers.
  void Start(const std::string& smtp, const std::string& smtps = "") {
    std::string hosts;
    if (!smtp.empty()) hosts += "smtp=" + smtp + "\r\n";
    if (!smtps.empty()) hosts += "smtps=" + smtps + "\r\n";
    ProgramOptions options;
    options.extraHosts = hosts;
    StartProgram(options);
    // The client can be replaced only once StartProgram has created the controller. It gets the
    // local server's CA file, which the TLS handshake needs to accept that server's certificate.
    // Restart() does not repeat this step, so a test that sends after a restart must set the
    // client again.
    Mail().SetSmtpClient(
        std::make_shared<CurlSmtpClient>(SmtpLimits{2000, 4000, LocalSmtpServer::CaFile()}));
  }
  // A new start on the same program directory, its files as they are.
  void Restart() {
    // The application runs on *ctx_, so it has to be destroyed before the context.
    app_.reset();
    ctx_.reset();
    // The new context shares the fixture's dialogs_ and shell_, so messages recorded before the
    // restart are still in dialogs_.shown afterwards.
    ctx_ = std::make_unique<AppContext>(ProgramDir(), "quorvane",
                                        AppServices{*curlHttp_, dialogs_, *shell_});
    app_ = StartApplication(*ctx_);
  }
  MailController& Mail() { return *app_->mail; }
  template <class T>
  T* Find(const char* name) {
    // The object names are Chinese and held as UTF-8. The result is null when no such control
    // exists, which is also the case for a control whose tab has not been opened yet.
    return Window().findChild<T*>(QString::fromUtf8(name));
  }
  QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }
  QPlainTextEdit* Box(const char* name) { return Find<QPlainTextEdit>(name); }
  QPushButton* SendButton() { return Find<QPushButton>("按钮_发email"); }
  QString Log() { return Box("编辑框_email")->toPlainText(); }

  // Overwrites all five boxes, so nothing from an earlier case is left behind.
  void Fill(const QString& sender, const QString& recipient, const QString& password,
            const QString& subject, const QString& body) {
    Edit("编辑框_发件人")->setText(sender);
    Edit("编辑框_收件人")->setText(recipient);
    Edit("编辑框_密码")->setText(password);
    Edit("编辑框_发送标题")->setText(subject);
    Box("编辑框_发送内容")->setPlainText(body);
  }
  // These values pass the checks of the send button, and the local server accepts "secret" as the
  // password. Tests change single boxes afterwards to get the case they need.
  void FillGood() {
    Fill("user@example.cn", "13800000000@139.com", "secret", "万科A最新价格：10.5",
         "万科A最新价格：10.5 2015-04-03 14:05:09");
  }
  // Waits until every transfer has ended.
  bool WaitUntilSent() {
    // qWaitFor runs the event loop while it waits, which lets a finished transfer report back to
    // the UI thread. With nothing being sent it returns true at once, so callers also look at the
    // log or the server's events.
    return QTest::qWaitFor([this] { return !Mail().Sending(); }, 15000);
  }
  // Empty parts are dropped, so a line break at the end of the log does not count as a line and an
  // empty log gives size 0.
  QStringList LogLines() { return Log().split('\n', Qt::SkipEmptyParts); }
};

TEST_F(MailTabTest, SendsTrimmedSenderAndChineseTextThroughTheServer) {
  LocalSmtpServer server;
  Start(server.Address());
  FillGood();
  // Blanks on both sides of the addresses show that the click trims them, in the boxes as well as
  // in what is sent.
  Edit("编辑框_发件人")->setText("  user@example.cn ");
  Edit("编辑框_收件人")->setText(" 13800000000@139.com  ");

  QTest::mouseClick(SendButton(), Qt::LeftButton);
  // The click returns before the server has answered.
  EXPECT_TRUE(Mail().Sending());
  // The button stays disabled while a transfer runs, so a user cannot start a second one with it.
  // The result line comes when the transfer ends, hence the empty log.
  EXPECT_FALSE(SendButton()->isEnabled());
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(Edit("编辑框_发件人")->text(), "user@example.cn");
  EXPECT_EQ(Edit("编辑框_收件人")->text(), "13800000000@139.com");

  ASSERT_TRUE(WaitUntilSent());
  EXPECT_TRUE(SendButton()->isEnabled());
  // This must stop the test on failure, as the next lines index the first entry.
  ASSERT_EQ(LogLines().size(), 1);
  EXPECT_TRUE(LogLines()[0].startsWith("【发送成功】")) << LogLines()[0].toStdString();
  EXPECT_TRUE(LogLines()[0].contains("年") && LogLines()[0].contains("日"));
  EXPECT_TRUE(dialogs_.shown.empty());

  const auto auths = server.Events("auth");
  ASSERT_EQ(auths.size(), 1u);
  EXPECT_EQ(auths[0]["login"], "user") << "the part before the '@'";
  EXPECT_EQ(auths[0]["password"], "secret");
  EXPECT_EQ(auths[0]["tls"], "1");
  const auto mails = server.Events("mail");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]["sender"], "user@example.cn");
  EXPECT_EQ(mails[0]["rcpt"], "13800000000@139.com");
  EXPECT_EQ(mails[0]["subject"], "万科A最新价格：10.5");
  EXPECT_EQ(mails[0]["body"], "万科A最新价格：10.5 2015-04-03 14:05:09");
}

TEST_F(MailTabTest, ChecksStopInTheirOrderBeforeAnyNetwork) {
  LocalSmtpServer server;
  Start(server.Address());
  // The first five members follow the order of Fill's parameters, and the sixth is the message
  // expected for them.
  struct Case {
    const char* sender;
    const char* recipient;
    const char* password;
    const char* subject;
    const char* body;
    const char* message;
  };
  // Rows with several mistakes fix the order of the checks: with all boxes empty, the sender is
  // reported first. The form check wants an "@" and a "." anywhere: "a@b" lacks the dot and
  // "ab.cn" the "@", but "a.b@c" passes and the empty recipient is reported. The password " "
  // passes too, so it is not trimmed, and the missing title is reported next.
  const Case cases[] = {
      {"", "", "", "", "", "注意：发件人email不能为空"},
      {"   ", "r@b.cn", "pw", "s", "b", "注意：发件人email不能为空"},
      {"a@b", "", "", "", "", "注意：发件人email格式不正确，格式 *****@**.*"},
      {"ab.cn", "r@b.cn", "pw", "s", "b", "注意：发件人email格式不正确，格式 *****@**.*"},
      {"a.b@c", "", "pw", "s", "b", "注意：收件人email不能为空"},
      {"a@b.cn", "rb.cn", "", "", "", "注意：收件人email格式不正确，格式 *****@**.*"},
      {"a@b.cn", "r@b.cn", "", "s", "b", "注意：邮箱密码不能为空"},
      {"a@b.cn", "r@b.cn", " ", "", "b", "注意：邮件标题不能为空"},
      {"a@b.cn", "r@b.cn", "pw", "s", "", "注意：邮件内容不能为空"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Without this, messages of earlier rows would break the count of one below.
    dialogs_.shown.clear();
    Fill(c.sender, c.recipient, c.password, c.subject, c.body);
    QTest::mouseClick(SendButton(), Qt::LeftButton);
    EXPECT_FALSE(Mail().Sending());
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(dialogs_.shown[0].caption, "提示");
  }
  // Checked once after the loop: no row wrote a result line or caused an event at the server.
  EXPECT_EQ(Log(), "");
  EXPECT_TRUE(server.Events().empty());
}

TEST_F(MailTabTest, BlankBodyIsSentAndNewestResultIsOnTop) {
  LocalSmtpServer server;
  Start(server.Address());
  FillGood();
  // The server refuses this password, so the first transfer ends as a failure and leaves no mail
  // event.
  Edit("编辑框_密码")->setText("wrong");
  QTest::mouseClick(SendButton(), Qt::LeftButton);
  // The second click has to wait for this, because a disabled button ignores clicks.
  ASSERT_TRUE(WaitUntilSent());

  Edit("编辑框_密码")->setText("secret");
  // Blanks count as content here, unlike in the sender box, and reach the server unchanged.
  Box("编辑框_发送内容")->setPlainText("   ");
  QTest::mouseClick(SendButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitUntilSent());

  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 2);
  // The second transfer succeeded and stands first, so new lines are put above the older ones.
  EXPECT_TRUE(lines[0].startsWith("【发送成功】"));
  EXPECT_TRUE(lines[1].startsWith("【发送失败】"));
  const auto mails = server.Events("mail");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]["body"], "   ");
}

TEST_F(MailTabTest, AlertsWhileSendingWaitTheirTurnWithTheirOwnTexts) {
  LocalSmtpServer server;
  Start(server.Address());
  FillGood();
  // The spy has to exist before the first alert, or it could miss a signal.
  QSignalSpy finished(&Mail(), &MailController::mailFinished);
  // The second call comes while the first mail is still under way. It overwrites the title box,
  // yet the first mail must arrive with its own title, so the texts have to be kept with the
  // queued mail and not read from the boxes when its turn comes.
  Mail().SendAlertMail("万科A最新价格：10.5", "万科A最新价格：10.5 2015-04-03 14:05:09");
  Mail().SendAlertMail("浦发银行最新价格：8.2", "浦发银行最新价格：8.2 2015-04-03 14:05:12");
  EXPECT_FALSE(SendButton()->isEnabled());
  EXPECT_EQ(Edit("编辑框_发送标题")->text(), "浦发银行最新价格：8.2");
  ASSERT_TRUE(WaitUntilSent());
  // One signal per mail, and the button is enabled again only after the last of them.
  EXPECT_EQ(finished.count(), 2);
  EXPECT_TRUE(SendButton()->isEnabled());

  const auto mails = server.Events("mail");
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0]["subject"], "万科A最新价格：10.5");
  EXPECT_EQ(mails[1]["subject"], "浦发银行最新价格：8.2");
  EXPECT_EQ(mails[1]["body"], "浦发银行最新价格：8.2 2015-04-03 14:05:12");
  ASSERT_EQ(LogLines().size(), 2);
}

TEST_F(MailTabTest, UnsafeServersAndFaultsEndInAFailureLine) {
  struct Case {
    const char* why;
    Mode mode;
    bool closedSubmissionPort;  // 25 closed, the server on the implicit-TLS port
    const char* result;
  };
  const Case cases[] = {
      {"no STARTTLS offered: no password sent", Mode::kPlain, false, "【发送失败】"},
      {"greets, then stalls", Mode::kStall, false, "【发送失败】"},
      {"closes in DATA", Mode::kCloseInData, false, "【发送失败】"},
      {"port 25 closed: implicit TLS on 465", Mode::kImplicitTls, true, "【发送成功】"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A server in the row's mode lives for one pass of the loop, so its events belong to that row
    // alone.
    LocalSmtpServer server(c.mode);
    // The first pass has no application yet. Later passes close the previous one, application
    // before context, so that the new start reads the new address and begins with an empty log.
    if (app_) {
      ASSERT_TRUE(WaitUntilSent());
      app_.reset();
      ctx_.reset();
    }
    if (c.closedSubmissionPort) {
      // Nothing answers on the smtp address, so the client has to go on to the smtps address,
      // where the real server listens.
      Start("127.0.0.1:" + std::to_string(LocalSmtpServer::ClosedPort()), server.Address());
    } else {
      Start(server.Address());
    }
    FillGood();
    QTest::mouseClick(SendButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntilSent());
    ASSERT_EQ(LogLines().size(), 1);
    EXPECT_TRUE(LogLines()[0].startsWith(QString::fromUtf8(c.result))) << LogLines()[0].toStdString();
    // The loop has nothing to check when no login took place; where one did, it must have come
    // over TLS.
    for (const auto& auth : server.Events("auth")) EXPECT_EQ(auth["tls"], "1");
    // Without STARTTLS the client has to give up before the login, so the server records nothing
    // at all.
    if (c.mode == Mode::kPlain) {
      EXPECT_TRUE(server.Events().empty());
    }
  }
}

TEST_F(MailTabTest, SenderWithTwoAtSignsFailsWithoutTheNetwork) {
  Start("");  // the server derived from the sender: "smtp.@b.cn"
  // The sender "a@@b.cn" contains an "@" and a ".", so it passes the form check and the fault
  // shows only when the transfer is tried.
  FillGood();
  Edit("编辑框_发件人")->setText("a@@b.cn");
  QTest::mouseClick(SendButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitUntilSent());
  ASSERT_EQ(LogLines().size(), 1);
  EXPECT_TRUE(LogLines()[0].startsWith("【发送失败】"));
  // A failed transfer is reported in the log, not in a message box.
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(MailTabTest, TextMessageBoxChecksSettingsWithoutSending) {
  LocalSmtpServer server;
  Start(server.Address());
  // Remembered to show that a failed check does not move the user to the mail tab, although its
  // message names that tab.
  const int tab = Window().Tabs()->currentIndex();
  struct Case {
    const char* sender;
    const char* recipient;
    const char* password;
    const char* message;  // empty: the checks pass
  };
  // The checks run in the order sender, recipient, password, as for the send button, but the
  // messages have an added hint where to make the settings.
  const Case cases[] = {
      {" ", "r@b.cn", "pw", ""},  // not trimmed: a blank is not empty and has no "@"
      {"", "r@b.cn", "pw", "注意：发件人email不能为空,请到-【短信+邮件】快发模块-进行设置"},
      {"ab", "r@b.cn", "pw",
       "注意：发件人email格式不正确，格式 *****@**.*,请到-【短信+邮件】快发模块-进行设置"},
      {"a@b.cn", "", "pw", "注意：收件人email不能为空,请到-【短信+邮件】快发模块-进行设置"},
      {"a@b.cn", "r@b", "pw",
       "注意：收件人email格式不正确，格式 *****@**.*,请到-【短信+邮件】快发模块-进行设置"},
      {"a@b.cn", "r@b.cn", "", "注意：邮箱密码不能为空,请到-【短信+邮件】快发模块-进行设置"},
      {"a@b.cn", "r@b.cn", "pw", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    dialogs_.shown.clear();
    // Title and content stay empty in all rows, and the last row still passes, so this check does
    // not ask for them.
    Fill(c.sender, c.recipient, c.password, "", "");
    // The row with the blank sender has no message like the passing row, but must fail, so it is
    // singled out here.
    const bool expectedOk = std::string(c.message).empty() && std::string(c.sender) != " ";
    EXPECT_EQ(Mail().CheckSmsSettings(), expectedOk);
    if (c.message[0] != '\0') {
      ASSERT_EQ(dialogs_.shown.size(), 1u);
      EXPECT_EQ(dialogs_.shown[0].text, QString::fromUtf8(c.message));
      EXPECT_EQ(dialogs_.shown[0].caption, "提示");
    }
  }
  EXPECT_EQ(Window().Tabs()->currentIndex(), tab) << "the mail tab is not shown";
  EXPECT_FALSE(Mail().Sending());
  EXPECT_TRUE(server.Events().empty());
}

TEST_F(MailTabTest, TickingTheTextMessageBoxWithoutPasswordUnticksIt) {
  Start("");
  // The box is on the monitor's tab, whose controls appear when it is opened.
  const int tab = Window().FindTabByName("多股监盘");
  Window().Tabs()->setCurrentIndex(tab);
  // The window has to be on screen before the click, so that the check box has its real size and
  // position.
  Window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  QCheckBox* sms = Find<QCheckBox>("选择框_短信");
  ASSERT_NE(sms, nullptr);
  Fill("a@b.cn", "13800000000@139.com", "", "", "");
  // A check box reacts only on its mark and text. The default click point is the widget's centre,
  // which can lie beyond them in a wide box, so the click goes near the left edge.
  QTest::mouseClick(sms, Qt::LeftButton, {}, QPoint(8, sms->height() / 2));
  // The click ticks the box first; the failed check then takes the tick away again.
  EXPECT_FALSE(sms->isChecked());
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "注意：邮箱密码不能为空,请到-【短信+邮件】快发模块-进行设置");
  EXPECT_EQ(Window().Tabs()->currentIndex(), tab) << "the mail tab is not shown";
  EXPECT_FALSE(Mail().Sending());

  dialogs_.shown.clear();
  // Only the password changes between the two clicks, so it alone decides whether the tick stays.
  Edit("编辑框_密码")->setText("secret");
  QTest::mouseClick(sms, Qt::LeftButton, {}, QPoint(8, sms->height() / 2));
  EXPECT_TRUE(sms->isChecked());
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_FALSE(Mail().Sending()) << "ticking sends nothing";
}

TEST_F(MailTabTest, SettingsSurviveARestartWithTheProtectedPassword) {
  Start("");
  // The blanks around the sender show what saving does with them, and the Chinese characters put
  // multi-byte text through the password protection.
  Fill(" a@b.cn ", "", "股票pw123", "", "");
  QTest::mouseClick(Find<QPushButton>("按钮_email配置"), Qt::LeftButton);
  // Saving succeeds with an empty recipient, so an empty recipient does not stop it.
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "保存成功");
  EXPECT_EQ(dialogs_.shown[0].caption, "成功");

  // The file is stored as GB18030 and has to be decoded before it can be compared with the UTF-8
  // literals here. The line breaks in the searched texts make sure that a whole line matches.
  const std::string file = DecodeGb18030(FileBytes("lvdlq.ini"));
  EXPECT_NE(file.find("\r\n发送email= a@b.cn \r\n"), std::string::npos) << "stored untrimmed";
  EXPECT_NE(file.find("\r\n接受email=\r\n"), std::string::npos);
  const IniFile ini = IniFile::Parse(FileBytes("lvdlq.ini"));
  const std::string stored = ini.Get("main", "密码").value_or("");
  // The password must not be readable in the file, but must come back whole with the program's
  // key.
  EXPECT_EQ(stored.find("股票"), std::string::npos);
  EXPECT_EQ(UnprotectPassword(stored, MailPasswordKey()), "股票pw123");

  Restart();
  EXPECT_EQ(Edit("编辑框_发件人")->text(), "a@b.cn") << "the settings file trims values";
  EXPECT_EQ(Edit("编辑框_收件人")->text(), "");
  EXPECT_EQ(Edit("编辑框_密码")->text(), "股票pw123");

  // A value written under another key loads as an empty password; the
  // addresses still load.
  ASSERT_TRUE(WriteSetting(ProgramDir() / "lvdlq.ini", "main", "密码",
                           ProtectPassword("股票pw123", "otherkey1234")));
  ASSERT_TRUE(WriteSetting(ProgramDir() / "lvdlq.ini", "main", "接受email", "r@b.cn"));
  Restart();
  EXPECT_EQ(Edit("编辑框_发件人")->text(), "a@b.cn") << "the settings file trims values";
  EXPECT_EQ(Edit("编辑框_收件人")->text(), "r@b.cn");
  EXPECT_EQ(Edit("编辑框_密码")->text(), "");

  // The record of the successful save is still in the list, as the dialogs outlive both restarts.
  dialogs_.shown.clear();
  Edit("编辑框_发件人")->setText("ab.cn");
  QTest::mouseClick(Find<QPushButton>("按钮_email配置"), Qt::LeftButton);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "注意：发件人email格式不正确，格式 *****@**.*");
}

TEST_F(MailTabTest, LinksOpenTheRegistrationPages) {
  Start("");
  const struct {
    const char* name;
    const char* caption;
    const char* url;
  } links[] = {
      {"超级链接框5", "免费开通139移动邮箱", kMobileMailSignUpUrl},
      {"超级链接框6", "免费开通联通wo邮箱", kUnicomMailSignUpUrl},
      {"超级链接框7", "免费开通电信189邮箱", kTelecomMailSignUpUrl},
      {"超级链接框8", "->免费注册yeah邮箱", kYeahMailSignUpUrl},
  };
  QStringList expected;
  // The addresses are gathered in click order and compared as a whole list at the end, so a
  // missing, doubled or swapped page would show.
  for (const auto& l : links) {
    auto* link = Find<QLabel>(l.name);
    ASSERT_NE(link, nullptr) << l.name;
    EXPECT_EQ(link->text(), QString::fromUtf8(l.caption));
    QTest::mouseClick(link, Qt::LeftButton);
    expected << QString::fromUtf8(l.url);
  }
  EXPECT_EQ(shell_->opened, expected);
}

}  // namespace
}  // namespace qv::test
