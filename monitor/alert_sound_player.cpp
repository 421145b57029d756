// The alert sound module: QSoundEffect behind AlertSoundModule. Built as a
// plugin of its own (quorvane-sound.so beside the executable).
#include <QObject>
#include <QSoundEffect>

#include "monitor/alert_sound_module.h"

namespace qv {

class AlertSoundPlayer : public QObject, public AlertSoundModule {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QV_ALERT_SOUND_MODULE_IID)
  Q_INTERFACES(qv::AlertSoundModule)

 public:
  void Play(const QUrl& url) override {
    if (!effect_) {
      effect_ = new QSoundEffect(this);
      effect_->setObjectName(QStringLiteral("AlertSound"));
      effect_->setLoopCount(1);
    }
    if (effect_->source() != url) effect_->setSource(url);
    // No device, or a file it cannot play: the effect stays silent.
    if (effect_->status() == QSoundEffect::Error) return;
    effect_->stop();
    effect_->play();  // a sound still loading plays once it is loaded
  }

  QObject* Player() override { return effect_; }

 private:
  QSoundEffect* effect_ = nullptr;
};

}  // namespace qv

#include "alert_sound_player.moc"
