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
  QObject* CreatePlayer(const QUrl& url, QObject* parent) override {
    auto* effect = new QSoundEffect(parent);
    effect->setObjectName(QStringLiteral("AlertSound"));
    effect->setLoopCount(1);
    effect->setSource(url);
    return effect;
  }

  void Play(QObject* player) override {
    auto* effect = qobject_cast<QSoundEffect*>(player);
    // No device, or a file it cannot play: the effect stays silent.
    if (!effect || effect->status() == QSoundEffect::Error) return;
    effect->stop();
    effect->play();  // a sound still loading plays once it is loaded
  }
};

}  // namespace qv

#include "alert_sound_player.moc"
