#include "ui/balloon_tip.h"

#include <QToolTip>

namespace qv {

BalloonTip::BalloonTip(const QString& objectName, QWidget* anchor)
    : QObject(anchor), anchor_(anchor) {
  setObjectName(objectName);
}

void BalloonTip::Show(const QString& text, int msecs) {
  text_ = text;
  if (!anchor_) return;
  anchor_->setToolTip(text);
  if (anchor_->isVisible()) {
    QToolTip::showText(anchor_->mapToGlobal(QPoint(0, anchor_->height())), text, anchor_, QRect(),
                       msecs);
  }
}

}  // namespace qv
