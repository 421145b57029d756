#pragma once
// The handlers of the tab "【短信+邮件】快发": sending a mail, the check of
// the box "短信通知", and saving and loading the mail settings.
//
// A sending runs its checks and message boxes on the UI thread, as the
// button is pressed; the transfer itself runs on a worker, and its result
// line is prepended to the log when it ends. Sendings never overlap: while
// one runs, "发送邮件" is disabled and a further SendMail (an alert) waits
// its turn with the texts it was given.
#include <QObject>
#include <deque>
#include <memory>

#include "mail/mail_tab.h"
#include "platform/smtp_client.h"

namespace qv {

struct AppContext;
class MainWindow;

inline constexpr const char* kMailSavedMessage = "保存成功";
inline constexpr const char* kMailSavedTitle = "成功";
inline constexpr const char* kMailSaveFailedMessage = "保存失败：设置文件无法写入";
inline constexpr const char* kMailSaveFailedTitle = "错误";

class MailController : public QObject {
  Q_OBJECT
 public:
  MailController(AppContext& context, MainWindow& window);
  ~MailController() override;

  const MailTabControls& Controls() const { return controls_; }

  // The click of "发送邮件", and RaiseAlert's sending. Returns at once.
  void SendMail();
  // Writes subject and body into their edits, then SendMail.
  void SendAlertMail(const QString& subject, const QString& body);
  // The check of "短信通知" when it has just been ticked: false after showing
  // the message of the first failed check (the caller unticks the box).
  bool CheckSmsSettings();
  // The click of "保存email配置".
  void SaveMailSettings();
  // Start-up: the three settings into their edits.
  void LoadMailSettings();

  // True while a transfer runs or waits.
  bool Sending() const { return running_ || !waiting_.empty(); }
  // The client the transfers use (tests give one that trusts their server).
  void SetSmtpClient(std::shared_ptr<SmtpClient> client) { smtp_ = std::move(client); }

 signals:
  // A transfer has ended and its line is in the log.
  void mailFinished(bool sent);

 private:
  void StartNextTransfer();
  void FinishTransfer(bool sent);

  AppContext& ctx_;
  MailTabControls controls_;
  std::shared_ptr<SmtpClient> smtp_;
  std::deque<MailSubmission> waiting_;
  bool running_ = false;
};

}  // namespace qv
