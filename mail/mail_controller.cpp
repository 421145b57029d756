#include "mail/mail_controller.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <exception>

#include "common/datetime.h"
#include "mail/mail_rules.h"
#include "mail/mail_settings.h"
#include "platform/app_context.h"
#include "platform/curl_smtp_client.h"
#include "platform/dialogs.h"
#include "platform/shell_services.h"
#include "platform/ui_dispatch.h"
#include "platform/worker.h"
#include "ui/clickable_label.h"
#include "ui/main_window.h"

namespace qv {
namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }

// The one call to the mail component: server, login, password, port, From,
// To, subject and body (with the implicit-TLS fallback); the error text,
// empty when the server accepted the message. Blocks; runs on a worker.
std::string SendViaSmtp(SmtpClient& smtp, const MailSubmission& mail) {
  try {
    return smtp.Send(mail);
  } catch (const std::exception&) {
    return "错误:发送失败";
  }
}

}  // namespace

MailController::MailController(AppContext& context, MainWindow& window)
    : ctx_(context), controls_(BuildMailTab(window.PageByName(QString::fromUtf8(kMailTabName)))) {
  connect(controls_.send, &QPushButton::clicked, this, &MailController::SendMail);
  connect(controls_.saveSettings, &QPushButton::clicked, this, &MailController::SaveMailSettings);
  const std::pair<ClickableLabel*, const char*> links[] = {
      {controls_.mobileLink, kMobileMailSignUpUrl},
      {controls_.unicomLink, kUnicomMailSignUpUrl},
      {controls_.telecomLink, kTelecomMailSignUpUrl},
      {controls_.yeahLink, kYeahMailSignUpUrl},
  };
  for (const auto& [link, url] : links) {
    connect(link, &ClickableLabel::pressed, this,
            [this, url = QString::fromUtf8(url)] { ctx_.shell.OpenUrl(url); });
  }
}

MailController::~MailController() = default;

void MailController::SendMail() {
  // 1. Sender and recipient trimmed in their edits.
  controls_.recipient->setText(Q(TrimBlanks(S(controls_.recipient->text()))));
  controls_.sender->setText(Q(TrimBlanks(S(controls_.sender->text()))));

  // 2. The checks in their order; the first failure is shown and ends it.
  MailFields fields{S(controls_.sender->text()), S(controls_.recipient->text()),
                    S(controls_.password->text()), S(controls_.subject->text()),
                    S(controls_.body->toPlainText())};
  const std::string refusal = SendMailRefusal(fields);
  if (!refusal.empty()) {
    ctx_.dialogs.Message(Q(refusal), Q(kMailMessageTitle));
    return;
  }

  // 3. Server and login from the sender; [hosts] may name the server.
  const MailRoute route =
      RouteFor(fields.sender, ctx_.settings.Host(kHostSmtp), ctx_.settings.Host(kHostSmtps));
  // 4. The transfer, after any that is still running.
  MailSubmission mail;
  mail.server = route.server;
  mail.port = route.port;
  mail.tlsServer = route.tlsServer;
  mail.tlsPort = route.tlsPort;
  mail.login = route.login;
  mail.password = std::move(fields.password);
  mail.from = std::move(fields.sender);
  mail.to = std::move(fields.recipient);
  mail.subject = std::move(fields.subject);
  mail.body = std::move(fields.body);
  waiting_.push_back(std::move(mail));
  controls_.send->setEnabled(false);
  if (!running_) StartNextTransfer();
}

void MailController::SendAlertMail(const QString& subject, const QString& body) {
  controls_.subject->setText(subject);
  controls_.body->setPlainText(body);
  SendMail();
}

void MailController::StartNextTransfer() {
  if (waiting_.empty()) return;
  running_ = true;
  if (!smtp_) smtp_ = std::make_shared<CurlSmtpClient>();
  std::shared_ptr<SmtpClient> client = smtp_;
  auto mail = std::make_shared<MailSubmission>(std::move(waiting_.front()));
  waiting_.pop_front();
  QPointer<MailController> self(this);
  StartWorker([client, mail, self] {
    const bool sent = SendViaSmtp(*client, *mail).empty();
    PostToUi(self, [self, sent] {
      if (self) self->FinishTransfer(sent);
    });
  });
}

void MailController::FinishTransfer(bool sent) {
  // 5. The result line on top of the log; the error text is not shown.
  const QString line = Q(MailResultLine(sent, LocalNow())).replace(QStringLiteral("\r\n"), "\n");
  QTextCursor top(controls_.log->document());
  top.movePosition(QTextCursor::Start);
  top.insertText(line);
  running_ = false;
  if (waiting_.empty()) {
    controls_.send->setEnabled(true);
  } else {
    StartNextTransfer();
  }
  emit mailFinished(sent);
}

bool MailController::CheckSmsSettings() {
  MailFields fields{S(controls_.sender->text()), S(controls_.recipient->text()),
                    S(controls_.password->text()), {}, {}};
  const std::string refusal = SmsSettingsRefusal(fields);
  if (refusal.empty()) return true;
  ctx_.dialogs.Message(Q(refusal), Q(kMailMessageTitle));
  return false;
}

void MailController::SaveMailSettings() {
  const std::string sender = S(controls_.sender->text());
  const std::string refusal = SaveMailSettingsRefusal(sender);
  if (!refusal.empty()) {
    ctx_.dialogs.Message(Q(refusal), Q(kMailMessageTitle));
    return;
  }
  const bool saved = qv::SaveMailSettings(
      ctx_.settings, {sender, S(controls_.recipient->text()), S(controls_.password->text())},
      MailPasswordKey());
  if (saved) {
    ctx_.dialogs.Message(Q(kMailSavedMessage), Q(kMailSavedTitle));
  } else {
    ctx_.dialogs.Message(Q(kMailSaveFailedMessage), Q(kMailSaveFailedTitle));
  }
}

void MailController::LoadMailSettings() {
  const MailSettings mail = qv::LoadMailSettings(ctx_.settings, MailPasswordKey());
  controls_.sender->setText(Q(mail.sender));
  controls_.recipient->setText(Q(mail.recipient));
  controls_.password->setText(Q(mail.password));
}

}  // namespace qv
