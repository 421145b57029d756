#pragma once
// The rules of the mail tab without widgets: the checks of "发送邮件", of
// "短信通知" and of "保存email配置" with their messages, the server and login
// derived from the sender, and the result line of a sending.
#include <string>
#include <string_view>

#include "common/datetime.h"

namespace qv {

inline constexpr const char* kMailMessageTitle = "提示";

// The five texts of the tab, as `SendMail` reads them.
struct MailFields {
  std::string sender;
  std::string recipient;
  std::string password;
  std::string subject;
  std::string body;
};

// Leading and trailing blanks (spaces, tabs, line breaks) removed.
std::string TrimBlanks(std::string_view text);

// The message of the first failed check of `SendMail`, empty when all pass.
// Sender and recipient are expected trimmed; nothing else is.
std::string SendMailRefusal(const MailFields& fields);
// The same for the box "短信通知": sender, recipient and password, untrimmed.
std::string SmsSettingsRefusal(const MailFields& fields);
// The same for "保存email配置": only the sender.
std::string SaveMailSettingsRefusal(std::string_view sender);

// Server "smtp." + everything after the first "@", login = everything
// before it (the whole text when there is no "@").
struct DerivedServer {
  std::string server;
  std::string login;
};
DerivedServer DeriveServer(std::string_view sender);

// Where a sending goes: the derived server on port 25 with STARTTLS, and
// port 465 with implicit TLS as the fallback. `smtpHost` and `smtpsHost`
// ("host" or "host:port", from section [hosts]) replace them when set.
struct MailRoute {
  std::string server;
  int port = 25;
  std::string tlsServer;
  int tlsPort = 465;
  std::string login;
};
MailRoute RouteFor(std::string_view sender, std::string_view smtpHost,
                   std::string_view smtpsHost);

// "【发送成功】" or "【发送失败】", the date-time text, CR LF.
std::string MailResultLine(bool sent, const DateTime& when);

}  // namespace qv
