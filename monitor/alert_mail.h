#pragma once
// What the alert's text message needs of the mail tab. Start-up fills
// these in when the mail sender exists; without them the box "短信通知"
// stays disabled.
#include <functional>

namespace qv {

struct AlertMailHooks {
  // The mail-settings check run when "短信通知" has just been ticked. It
  // shows its own message and returns false when the settings are
  // incomplete; the box is then unticked.
  std::function<bool()> checkSmsSettings;
  // SendMail as the button "发送邮件" runs it, on the subject and body the
  // alert has just written into the mail tab's edits.
  std::function<void()> sendMail;

  bool Complete() const { return checkSmsSettings && sendMail; }
};

}  // namespace qv
