#include "ui/clickable_line_edit.h"

#include <QMouseEvent>

namespace qv {

void ClickableLineEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit leftPressed();
  QLineEdit::mousePressEvent(event);
}

}  // namespace qv
