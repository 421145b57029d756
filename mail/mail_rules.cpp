#include "mail/mail_rules.h"

#include "common/numbers.h"

namespace qv {
namespace {

bool HasAtAndDot(std::string_view text) {
  return text.find('@') != std::string_view::npos && text.find('.') != std::string_view::npos;
}

// "host" or "host:port"; the port stays `port` when none is given.
void ApplyHost(std::string_view value, std::string& host, int& port) {
  if (value.empty()) return;
  const std::size_t colon = value.rfind(':');
  if (colon != std::string_view::npos && value.find(':') == colon) {
    const long long p = ToInteger(value.substr(colon + 1));
    host = std::string(value.substr(0, colon));
    if (p > 0 && p <= 65535) port = static_cast<int>(p);
  } else {
    host = std::string(value);
  }
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

std::string SendMailRefusal(const MailFields& f) {
  if (f.sender.empty()) return "注意：发件人email不能为空";
  if (!HasAtAndDot(f.sender)) return "注意：发件人email格式不正确，格式 *****@**.*";
  if (f.recipient.empty()) return "注意：收件人email不能为空";
  if (!HasAtAndDot(f.recipient)) return "注意：收件人email格式不正确，格式 *****@**.*";
  if (f.password.empty()) return "注意：邮箱密码不能为空";
  if (f.subject.empty()) return "注意：邮件标题不能为空";
  if (f.body.empty()) return "注意：邮件内容不能为空";
  return {};
}

std::string SmsSettingsRefusal(const MailFields& f) {
  constexpr const char* kWhere = ",请到-【短信+邮件】快发模块-进行设置";
  if (f.sender.empty()) return std::string("注意：发件人email不能为空") + kWhere;
  if (!HasAtAndDot(f.sender)) {
    return std::string("注意：发件人email格式不正确，格式 *****@**.*") + kWhere;
  }
  if (f.recipient.empty()) return std::string("注意：收件人email不能为空") + kWhere;
  if (!HasAtAndDot(f.recipient)) {
    return std::string("注意：收件人email格式不正确，格式 *****@**.*") + kWhere;
  }
  if (f.password.empty()) return std::string("注意：邮箱密码不能为空") + kWhere;
  return {};
}

std::string SaveMailSettingsRefusal(std::string_view sender) {
  if (sender.empty()) return "注意：发件人email不能为空";
  if (!HasAtAndDot(sender)) return "注意：发件人email格式不正确，格式 *****@**.*";
  return {};
}

DerivedServer DeriveServer(std::string_view sender) {
  const std::size_t at = sender.find('@');
  if (at == std::string_view::npos) return {"smtp.", std::string(sender)};
  return {"smtp." + std::string(sender.substr(at + 1)), std::string(sender.substr(0, at))};
}

MailRoute RouteFor(std::string_view sender, std::string_view smtpHost,
                   std::string_view smtpsHost) {
  const DerivedServer derived = DeriveServer(sender);
  MailRoute route;
  route.login = derived.login;
  route.server = derived.server;
  ApplyHost(smtpHost, route.server, route.port);
  route.tlsServer = route.server;
  ApplyHost(smtpsHost, route.tlsServer, route.tlsPort);
  return route;
}

std::string MailResultLine(bool sent, const DateTime& when) {
  return std::string(sent ? "【发送成功】" : "【发送失败】") + DateTimeText(when) + "\r\n";
}

}  // namespace qv
