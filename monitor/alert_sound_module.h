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
  // A player (a QSoundEffect named "AlertSound") for the WAVE file at
  // `url`, owned by `parent`. The owner deletes it while the application
  // still runs: the audio system must not outlive it.
  virtual QObject* CreatePlayer(const QUrl& url, QObject* parent) = 0;
  // Starts `player` playing once, in the background; a sound still playing
  // starts again. Without an audio device nothing plays and nothing is
  // reported.
  virtual void Play(QObject* player) = 0;
};

}  // namespace qv

#define QV_ALERT_SOUND_MODULE_IID "com.quorvane.AlertSoundModule/1"
Q_DECLARE_INTERFACE(qv::AlertSoundModule, QV_ALERT_SOUND_MODULE_IID)
