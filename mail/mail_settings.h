#pragma once
// The mail settings of section "main": sender, recipient and the protected
// password, read and written through the settings file.
#include <string>

#include "common/settings.h"

namespace qv {

inline constexpr const char* kMailSection = "main";
inline constexpr const char* kSenderKey = "发送email";
inline constexpr const char* kRecipientKey = "接受email";
inline constexpr const char* kPasswordKey = "密码";

// The key of the stored password: the build option QV_MAIL_PASSWORD_KEY.
const char* MailPasswordKey();

struct MailSettings {
  std::string sender;
  std::string recipient;
  std::string password;  // as typed
};

// Absent keys read as empty; a password that cannot be read back is empty.
MailSettings LoadMailSettings(const Settings& settings, std::string_view key);
// Sender and recipient as given; the password protected under `key`. False
// when a write failed.
bool SaveMailSettings(const Settings& settings, const MailSettings& mail, std::string_view key);

}  // namespace qv
