#pragma once
// An edit box that reports a left mouse press before handling it as usual.
#include <QLineEdit>

namespace qv {

class ClickableLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;

 signals:
  void leftPressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace qv
