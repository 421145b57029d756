#pragma once
// The controls of the tab "【短信+邮件】快发", all inside the group box
// "分组框37": heading and help, sender and password, recipient with the
// operators' registration links, subject, body, the two buttons and the
// result log.
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace qv {

class ClickableLabel;

inline constexpr const char* kMailTabName = "【短信+邮件】快发";

// The registration pages behind the four links (README lists them).
inline constexpr const char* kMobileMailSignUpUrl = "https://mail.10086.cn/";
inline constexpr const char* kUnicomMailSignUpUrl = "https://mail.wo.cn/";
inline constexpr const char* kTelecomMailSignUpUrl = "https://mail.189.cn/";
inline constexpr const char* kYeahMailSignUpUrl =
    "https://reg.mail.163.com/unireg/call.do?cmd=register.entrance&from=yeah";

struct MailTabControls {
  QGroupBox* group = nullptr;           // 分组框37
  QLabel* heading = nullptr;            // "【绿色邮件email+免费短信快发】"
  QLabel* help = nullptr;               // how the operators' mailboxes announce mail
  QLineEdit* sender = nullptr;          // 编辑框_发件人
  QLineEdit* password = nullptr;        // 编辑框_密码
  QLineEdit* recipient = nullptr;       // 编辑框_收件人
  QLineEdit* subject = nullptr;         // 编辑框_发送标题
  QPlainTextEdit* body = nullptr;       // 编辑框_发送内容
  QPushButton* send = nullptr;          // 按钮_发email
  QPushButton* saveSettings = nullptr;  // 按钮_email配置
  QPlainTextEdit* log = nullptr;        // 编辑框_email
  ClickableLabel* mobileLink = nullptr;   // 超级链接框5
  ClickableLabel* unicomLink = nullptr;   // 超级链接框6
  ClickableLabel* telecomLink = nullptr;  // 超级链接框7
  ClickableLabel* yeahLink = nullptr;     // 超级链接框8
};

// Creates the controls on `page` in their design state; their texts are
// measured and the controls placed when the tab is first opened.
MailTabControls BuildMailTab(QWidget* page);

}  // namespace qv
