// The alert's text message through the real mail tab and a real SMTP
// server on 127.0.0.1: the check of "短信通知" and one mail per alert, each
// with its own slot's texts, sent after the tick.
#include <QPlainTextEdit>

#include "mail/mail_controller.h"
#include "monitor_fixture.h"
#include "platform/curl_smtp_client.h"
#include "support/local_smtp_server.h"

namespace qv::test {
namespace {

class MonitorSmsTest : public MonitorFixture {
 protected:
  void StartWith(const LocalSmtpServer& server) {
    ProgramOptions options;
    options.extraHosts = "smtp=" + server.Address() + "\r\n";
    StartMonitor(options);
    app_->mail->SetSmtpClient(
        std::make_shared<CurlSmtpClient>(SmtpLimits{2000, 4000, LocalSmtpServer::CaFile()}));
  }
  QCheckBox* Sms() { return Find<QCheckBox>("选择框_短信"); }
  void ClickSms() { QTest::mouseClick(Sms(), Qt::LeftButton, {}, QPoint(8, Sms()->height() / 2)); }
};

TEST_F(MonitorSmsTest, TwoAlertsOfOneTickSendTwoMailsWithTheirOwnTexts) {
  LocalSmtpServer server;
  StartWith(server);
  SetSwitches(false, false);

  // Incomplete mail settings: the mail tab's message, and the box unticked.
  ClickSms();
  EXPECT_FALSE(Sms()->isChecked());
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "注意：发件人email不能为空,请到-【短信+邮件】快发模块-进行设置");
  EXPECT_EQ(dialogs_.shown[0].caption, "提示");

  Find<QLineEdit>("编辑框_发件人")->setText("user@example.cn");
  Find<QLineEdit>("编辑框_收件人")->setText("13800000000@139.com");
  Find<QLineEdit>("编辑框_密码")->setText("secret");
  ClickSms();
  ASSERT_TRUE(Sms()->isChecked());

  TwoAlertsInOneTick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Events("mail").size() == 2; }, 15000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !app_->mail->Sending(); }, 15000));

  const auto mails = server.Events("mail");
  EXPECT_EQ(mails[0]["subject"], "浦发银行最新价格：10.50");
  EXPECT_EQ(mails[0]["body"], "浦发银行最新价格：10.50 2015-04-03 14:05:09");
  EXPECT_EQ(mails[1]["subject"], "万科A最新价格：9.00");
  EXPECT_EQ(mails[1]["body"], "万科A最新价格：9.00 2015-04-03 09:31:00");
  EXPECT_EQ(mails[1]["rcpt"], "13800000000@139.com");
  const QStringList log =
      Find<QPlainTextEdit>("编辑框_email")->toPlainText().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[0].startsWith("【发送成功】"));
  EXPECT_EQ(RecordLines().size(), 2);
  // What the user had typed in the subject and body is replaced by the last alert's.
  EXPECT_EQ(Find<QLineEdit>("编辑框_发送标题")->text(), "万科A最新价格：9.00");
}

}  // namespace
}  // namespace qv::test
