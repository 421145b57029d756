#include "monitor/alert_notification_controller.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QPluginLoader>
#include <QTextEdit>
#include <QUrl>
#include <cstdio>

#include "monitor/alert_sound_module.h"
#include "monitor/monitor_rules.h"
#include "monitor/monitor_state.h"
#include "monitor/monitor_tab.h"
#include "platform/app_context.h"
#include "platform/shell_services.h"
#include "platform/ui_dispatch.h"
#include "ui/alert_popup_window.h"
#include "ui/main_window.h"

namespace qv {
namespace {

constexpr char kSoundModuleFileName[] = "quorvane-sound.so";

QString Utf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Puts `text` into the edit named `name` of the mail tab, whatever kind of
// edit it is.
void SetMailEdit(MainWindow& window, const char* name, const QString& text) {
  QWidget* w = window.findChild<QWidget*>(QString::fromUtf8(name));
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    line->setText(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    plain->setPlainText(text);
  } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
    rich->setPlainText(text);
  }
}

}  // namespace

AlertNotificationController::AlertNotificationController(AppContext& context, MainWindow& window,
                                                         std::shared_ptr<MonitorState> state,
                                                         const MonitorTabControls& controls)
    : ctx_(context), window_(window), state_(std::move(state)), controls_(controls) {
  // Without the mail sender there is nothing to send a text message with.
  controls_.sms->setEnabled(false);
  connect(controls_.sms, &QCheckBox::clicked, this, [this] { CheckSmsSettings(); });
}

AlertNotificationController::~AlertNotificationController() { delete popup_.data(); }

void AlertNotificationController::SetMailHooks(AlertMailHooks hooks) {
  mail_ = std::move(hooks);
  controls_.sms->setEnabled(mail_.Complete());
}

void AlertNotificationController::CheckSmsSettings() {
  if (!controls_.sms->isChecked()) return;
  if (!mail_.Complete() || !mail_.checkSmsSettings()) controls_.sms->setChecked(false);
}

void AlertNotificationController::RaiseAlert(int n) {
  const QuoteRecord& quote = state_->SlotQuote[n - 1];
  state_->AlertName = quote.Name;
  state_->AlertPrice = quote.Last;
  state_->AlertQuoteTime = quote.Date + " " + quote.Time;
  state_->AlertLatch[n - 1] = 1;
  if (controls_.sound->isChecked()) PlayAlertSound();
  if (controls_.popup->isChecked()) ShowPopup();
  if (controls_.sms->isChecked()) {
    queued_.push_back({Utf8(AlertMailSubject(quote.Name, quote.Last)),
                       Utf8(AlertMailBody(quote.Name, quote.Last, quote.Date, quote.Time))});
  }
}

void AlertNotificationController::SendQueuedMail() {
  // A message box of SendMail handles events; an alert meanwhile only
  // queues its mail, which this loop sends after the current one.
  if (sending_) return;
  sending_ = true;
  QPointer<AlertNotificationController> self(this);
  while (self && !queued_.empty()) {
    const Mail mail = queued_.front();
    queued_.pop_front();
    if (!mail_.sendMail) continue;
    SetMailEdit(window_, "编辑框_发送标题", mail.subject);
    SetMailEdit(window_, "编辑框_发送内容", mail.body);
    mail_.sendMail();
  }
  if (self) sending_ = false;
}

QStringList AlertNotificationController::SoundModuleFiles() {
  QStringList files{QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                    QLatin1String(kSoundModuleFileName)};
#ifdef QV_SOUND_MODULE_BUILD_FILE
  files << QStringLiteral(QV_SOUND_MODULE_BUILD_FILE);
#endif
  return files;
}

AlertPopupWindow* AlertNotificationController::Popup() const { return popup_; }

QObject* AlertNotificationController::Sound() const { return sound_; }

void AlertNotificationController::PlayAlertSound() {
  // Loaded at the first alert: nothing of the audio system loads at start.
  // Never unloaded. Without the module the alert goes on without a sound.
  if (!soundTried_) {
    soundTried_ = true;
    QStringList errors;
    for (const QString& file : SoundModuleFiles()) {
      QPluginLoader loader(file);
      if (QObject* instance = loader.instance()) {
        if ((soundModule_ = qobject_cast<AlertSoundModule*>(instance))) break;
      }
      errors << loader.errorString();
    }
    if (soundModule_) {
      sound_ = soundModule_->CreatePlayer(QUrl(QString::fromUtf8(kAlertSoundUrl)), this);
    } else {
      std::fprintf(stderr, "quorvane: no alert sound (%s)\n",
                   qPrintable(errors.join(QStringLiteral("; "))));
    }
  }
  if (sound_) soundModule_->Play(sound_);
}

void AlertNotificationController::ShowPopup() {
  if (popup_) return;  // the shown one stays where it is; its texts follow at the next refresh
  MonitorState* state = state_.get();
  auto texts = [state] {
    return AlertPopupTexts{Utf8(state->AlertName), Utf8(state->AlertPrice),
                           Utf8(state->AlertQuoteTime)};
  };
  popup_ = new AlertPopupWindow(texts, ctx_.shell.ScreenSize());
  AlertPopupWindow* shown = popup_;
  connect(shown, &AlertPopupWindow::closeClicked, this, [this, shown] {
    if (popup_ == shown) popup_.clear();
    shown->hide();
    shown->deleteLater();
  });
  shown->show();
}

}  // namespace qv
