#pragma once
// A balloon tip attached to a control: a tool tip shown below it on request.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace qv {

class BalloonTip : public QObject {
  Q_OBJECT
 public:
  BalloonTip(const QString& objectName, QWidget* anchor);

  void Show(const QString& text, int msecs = 10000);
  QString Text() const { return text_; }

 private:
  QPointer<QWidget> anchor_;
  QString text_;
};

}  // namespace qv
