#include <gtest/gtest.h>

#include "mail/mail_rules.h"

namespace qv {
namespace {

TEST(MailRules, ServerAndLoginFromTheSender) {
  const struct {
    const char* sender;
    const char* server;
    const char* login;
  } cases[] = {
      {"user@yeah.net", "smtp.yeah.net", "user"},
      {"a@@b.cn", "smtp.@b.cn", "a"},  // the first "@" splits
      {"a.b@c", "smtp.c", "a.b"},
      {"@.", "smtp..", ""},
  };
  for (const auto& c : cases) {
    const DerivedServer d = DeriveServer(c.sender);
    EXPECT_EQ(d.server, c.server) << c.sender;
    EXPECT_EQ(d.login, c.login) << c.sender;
  }
}

TEST(MailRules, HostsReplaceTheDerivedServer) {
  const struct {
    const char* smtp;
    const char* smtps;
    MailRoute route;
  } cases[] = {
      {"", "", {"smtp.yeah.net", 25, "smtp.yeah.net", 465, "user"}},
      {"127.0.0.1:2525", "", {"127.0.0.1", 2525, "127.0.0.1", 465, "user"}},
      {"mail.example.cn", "", {"mail.example.cn", 25, "mail.example.cn", 465, "user"}},
      {"127.0.0.1:2525", "127.0.0.1:4650", {"127.0.0.1", 2525, "127.0.0.1", 4650, "user"}},
      {"", "tls.example.cn", {"smtp.yeah.net", 25, "tls.example.cn", 465, "user"}},
      {"h:0", "", {"h", 25, "h", 465, "user"}},  // no usable port: the default one
  };
  for (const auto& c : cases) {
    const MailRoute r = RouteFor("user@yeah.net", c.smtp, c.smtps);
    EXPECT_EQ(r.server, c.route.server) << c.smtp;
    EXPECT_EQ(r.port, c.route.port) << c.smtp;
    EXPECT_EQ(r.tlsServer, c.route.tlsServer) << c.smtps;
    EXPECT_EQ(r.tlsPort, c.route.tlsPort) << c.smtps;
    EXPECT_EQ(r.login, c.route.login);
  }
}

TEST(MailRules, ResultLineAndTrim) {
  EXPECT_EQ(MailResultLine(true, {2015, 4, 3, 14, 5, 9}), "【发送成功】2015年4月3日14时5分9秒\r\n");
  EXPECT_EQ(MailResultLine(false, {2015, 4, 3, 0, 0, 0}), "【发送失败】2015年4月3日\r\n");
  EXPECT_EQ(TrimBlanks("  a@b.cn \t"), "a@b.cn");
  EXPECT_EQ(TrimBlanks("   "), "");
}

}  // namespace
}  // namespace qv
