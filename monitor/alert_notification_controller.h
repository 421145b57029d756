#pragma once
// How an alert reaches the user (RaiseAlert): the chime, the pop-up at the
// bottom right of the screen and the text message through the mail tab,
// each behind its check box of the group "预警方式".
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <memory>

#include "monitor/alert_mail.h"

namespace qv {

struct AppContext;
struct MonitorState;
struct MonitorTabControls;
class AlertPopupWindow;
class AlertSoundModule;
class MainWindow;

inline constexpr const char* kAlertSoundUrl = "qrc:/monitor/alert_chime.wav";

class AlertNotificationController : public QObject {
  Q_OBJECT
 public:
  AlertNotificationController(AppContext& context, MainWindow& window,
                              std::shared_ptr<MonitorState> state,
                              const MonitorTabControls& controls);
  ~AlertNotificationController() override;

  // Slot n's alert: the alert texts from its SlotQuote, its latch set, then
  // sound, pop-up and text message as their boxes say. The message is
  // queued; SendQueuedMail sends it.
  void RaiseAlert(int n);
  // Writes each queued alert's subject and body into the mail tab and runs
  // SendMail for it, oldest first.
  void SendQueuedMail();

  void SetMailHooks(AlertMailHooks hooks);
  // The click on "短信通知".
  void CheckSmsSettings();

  // The shown pop-up, or null.
  AlertPopupWindow* Popup() const;
  // The player of the sound once the first alert played it, or null.
  QObject* Sound() const;
  // Where the sound module is looked for: beside the executable, then in
  // the build tree.
  static QStringList SoundModuleFiles();

 private:
  void PlayAlertSound();
  void ShowPopup();

  struct Mail {
    QString subject;
    QString body;
  };

  AppContext& ctx_;
  MainWindow& window_;
  std::shared_ptr<MonitorState> state_;
  const MonitorTabControls& controls_;
  AlertMailHooks mail_;
  std::deque<Mail> queued_;
  bool sending_ = false;
  QPointer<AlertPopupWindow> popup_;
  AlertSoundModule* soundModule_ = nullptr;  // loaded once, never unloaded
  QObject* sound_ = nullptr;                  // the player, a child of this
  bool soundTried_ = false;
};

}  // namespace qv
