#pragma once
// The interface of the alert sound module. The module (Qt Multimedia and
// the audio system behind it) is a plugin of ours, loaded at the first
// alert that plays the sound, so that start-up neither loads nor connects
// to the audio system.
#include <QObject>
#include <QUrl>
#include <QtPlugin>

namespace qv {

class AlertSoundModule {
 public:
  virtual ~AlertSoundModule() = default;
  // Starts playing the WAVE file at `url` once, in the background; a sound
  // still playing starts again. Without an audio device nothing plays and
  // nothing is reported.
  virtual void Play(const QUrl& url) = 0;
  // The player (a QSoundEffect named "AlertSound"), null before the first
  // Play.
  virtual QObject* Player() = 0;
};

}  // namespace qv

#define QV_ALERT_SOUND_MODULE_IID "com.quorvane.AlertSoundModule/1"
Q_DECLARE_INTERFACE(qv::AlertSoundModule, QV_ALERT_SOUND_MODULE_IID)
