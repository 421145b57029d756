#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/curl_smtp_client.h"
#include "tests/support/local_smtp_server.h"

namespace qv {
namespace {

using test::LocalSmtpServer;
using Mode = LocalSmtpServer::Mode;

SmtpLimits TestLimits() { return {2000, 4000, LocalSmtpServer::CaFile()}; }

MailSubmission Mail(int port) {
  MailSubmission m;
  m.server = "127.0.0.1";
  m.port = port;
  m.login = "user";
  m.password = "secret";
  m.from = "sender@example.cn";
  m.to = "13800000000@139.com";
  m.subject = "万科A最新价格：10.5";
  m.body = "万科A最新价格：10.5 2015-04-03 14:05:09";
  return m;
}

TEST(SmtpClient, DeliversChineseTextAfterStartTlsAndLogin) {
  LocalSmtpServer server;
  CurlSmtpClient client(TestLimits());
  EXPECT_EQ(client.Send(Mail(server.Port())), "");

  const auto auths = server.Events("auth");
  ASSERT_EQ(auths.size(), 1u);
  EXPECT_EQ(auths[0]["login"], "user");
  EXPECT_EQ(auths[0]["ok"], "1");
  EXPECT_EQ(auths[0]["tls"], "1") << "the login went over TLS only";

  const auto mails = server.Events("mail");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]["sender"], "sender@example.cn");
  EXPECT_EQ(mails[0]["rcpt"], "13800000000@139.com");
  EXPECT_EQ(mails[0]["tls"], "1");
  EXPECT_EQ(mails[0]["subject"], "万科A最新价格：10.5");
  EXPECT_EQ(mails[0]["body"], "万科A最新价格：10.5 2015-04-03 14:05:09");
  const std::string& raw = mails[0]["raw"];
  for (const char* header : {"\r\nFrom: sender@example.cn\r\n", "\r\nTo: 13800000000@139.com\r\n",
                             "\r\nMessage-ID: <", "Date: "}) {
    EXPECT_NE(raw.find(header), std::string::npos) << header;
  }
}

TEST(SmtpClient, LogsInWithWhicheverOfLoginAndPlainIsOffered) {
  for (const char* mechanism : {"LOGIN", "PLAIN"}) {
    SCOPED_TRACE(mechanism);
    LocalSmtpServer server(Mode::kStartTls, "", mechanism);
    CurlSmtpClient client(TestLimits());
    EXPECT_EQ(client.Send(Mail(server.Port())), "");
    const auto auths = server.Events("auth");
    ASSERT_EQ(auths.size(), 1u);
    EXPECT_EQ(auths[0]["mechanism"], mechanism);
    EXPECT_EQ(auths[0]["ok"], "1");
    EXPECT_EQ(server.Events("mail").size(), 1u);
  }
}

TEST(SmtpClient, ServerWithoutStartTlsNeverSeesTheLogin) {
  LocalSmtpServer server(Mode::kPlain);
  CurlSmtpClient client(TestLimits());
  EXPECT_NE(client.Send(Mail(server.Port())), "");
  EXPECT_TRUE(server.Events().empty()) << "no AUTH and no message without TLS";
}

TEST(SmtpClient, ImplicitTlsPortWhenTheSubmissionPortIsClosed) {
  LocalSmtpServer server(Mode::kImplicitTls);
  CurlSmtpClient client(TestLimits());
  MailSubmission m = Mail(LocalSmtpServer::ClosedPort());
  m.tlsServer = "127.0.0.1";
  m.tlsPort = server.Port();
  EXPECT_EQ(client.Send(m), "");
  const auto auths = server.Events("auth");
  ASSERT_EQ(auths.size(), 1u);
  EXPECT_EQ(auths[0]["tls"], "1");
  ASSERT_EQ(server.Events("mail").size(), 1u);

  // Without the fallback the same closed port is a failure.
  m.tlsServer.clear();
  EXPECT_NE(client.Send(m), "");
}

TEST(SmtpClient, CertificateIsCheckedAgainstTheSystemStore) {
  LocalSmtpServer server;
  CurlSmtpClient client({2000, 4000, ""});
  EXPECT_NE(client.Send(Mail(server.Port())), "");
  EXPECT_TRUE(server.Events("auth").empty()) << "no password to an unverified server";
}

TEST(SmtpClient, ServerFaultsEndInAnErrorWithinTheTimeOut) {
  struct Case {
    const char* why;
    Mode mode;
    const char* rejectRecipient;
    const char* password;
  };
  const Case cases[] = {
      {"wrong password (535)", Mode::kStartTls, "", "wrong"},
      {"recipient refused (550)", Mode::kStartTls, "13800000000@139.com", "secret"},
      {"server closes in DATA", Mode::kCloseInData, "", "secret"},
      {"server greets and stalls", Mode::kStall, "", "secret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    LocalSmtpServer server(c.mode, c.rejectRecipient);
    CurlSmtpClient client(TestLimits());
    MailSubmission m = Mail(server.Port());
    m.password = c.password;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NE(client.Send(m), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
    EXPECT_TRUE(server.Events("mail").empty());
  }
}

TEST(SmtpClient, AddressesAndSubjectCannotAddRecipientsOrHeaders) {
  LocalSmtpServer server;
  CurlSmtpClient client(TestLimits());
  struct Case {
    const char* why;
    std::string from, to, server;
  };
  const Case refused[] = {
      {"two recipients with ','", "sender@example.cn", "a@b.cn,c@d.cn", "127.0.0.1"},
      {"two recipients with ';'", "sender@example.cn", "a@b.cn;c@d.cn", "127.0.0.1"},
      {"header in the recipient", "sender@example.cn", "a@b.cn\r\nBcc: c@d.cn", "127.0.0.1"},
      {"header in the sender", "sender@example.cn\r\nBcc: c@d.cn", "a@b.cn", "127.0.0.1"},
      {"two '@' in the sender's server", "a@@b.cn", "a@b.cn", "smtp.@b.cn"},
      {"server name with a path", "sender@example.cn", "a@b.cn", "127.0.0.1/x"},
  };
  for (const Case& c : refused) {
    MailSubmission m = Mail(server.Port());
    m.from = c.from;
    m.to = c.to;
    m.server = c.server;
    EXPECT_NE(client.Send(m), "") << c.why;
  }
  EXPECT_TRUE(server.Events().empty());

  MailSubmission m = Mail(server.Port());
  m.subject = "alert\r\nBcc: spy@example.cn";
  EXPECT_EQ(client.Send(m), "");
  const auto mails = server.Events("mail");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]["rcpt"], "13800000000@139.com");
  EXPECT_EQ(mails[0]["raw"].find("\r\nBcc:"), std::string::npos);
}

TEST(SmtpClient, LongSubjectsArriveWhole) {
  LocalSmtpServer server;
  CurlSmtpClient client(TestLimits());
  std::string chinese, ascii;
  for (int i = 0; i < 30; ++i) chinese += "股价预警";  // 360 bytes: several encoded words
  for (int i = 0; i < 100; ++i) ascii += "price alert ";
  for (const std::string& subject : {chinese, ascii}) {
    MailSubmission m = Mail(server.Port());
    m.subject = subject;
    EXPECT_EQ(client.Send(m), "");
  }
  const auto mails = server.Events("mail");
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0]["subject"], chinese);
  EXPECT_EQ(mails[1]["subject"], ascii);
}

TEST(SmtpClient, BodiesArriveUnchanged) {
  LocalSmtpServer server;
  CurlSmtpClient client(TestLimits());
  std::string big;
  while (big.size() < 100 * 1024) big += "股价监控 line of text\n.\n";
  const std::string bodies[] = {"   ", ".", "first\n.\nlast", big};
  for (const std::string& body : bodies) {
    MailSubmission m = Mail(server.Port());
    m.body = body;
    EXPECT_EQ(client.Send(m), "");
  }
  const auto mails = server.Events("mail");
  ASSERT_EQ(mails.size(), std::size(bodies));
  // Lines end in CR LF on the wire, as text mail requires.
  for (std::size_t i = 0; i < mails.size(); ++i) {
    std::string crlf;
    for (char ch : bodies[i]) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_TRUE(mails[i]["body"] == crlf) << "body " << i;
  }
}

}  // namespace
}  // namespace qv
