#include "mail/mail_settings.h"

#include "mail/password_protection.h"

#ifndef QV_MAIL_PASSWORD_KEY
#error "QV_MAIL_PASSWORD_KEY is set by mail/CMakeLists.txt"
#endif

namespace qv {

const char* MailPasswordKey() { return QV_MAIL_PASSWORD_KEY; }

MailSettings LoadMailSettings(const Settings& settings, std::string_view key) {
  MailSettings mail;
  mail.sender = settings.Read(kMailSection, kSenderKey);
  mail.recipient = settings.Read(kMailSection, kRecipientKey);
  mail.password = UnprotectPassword(settings.Read(kMailSection, kPasswordKey), key);
  return mail;
}

bool SaveMailSettings(const Settings& settings, const MailSettings& mail, std::string_view key) {
  bool ok = settings.Write(kMailSection, kSenderKey, mail.sender);
  ok = settings.Write(kMailSection, kRecipientKey, mail.recipient) && ok;
  ok = settings.Write(kMailSection, kPasswordKey, ProtectPassword(mail.password, key)) && ok;
  return ok;
}

}  // namespace qv
