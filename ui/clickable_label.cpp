#include "ui/clickable_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>

namespace qv {
namespace {

class ClickableLabelAccessible : public QAccessibleWidget {
 public:
  explicit ClickableLabelAccessible(ClickableLabel* label)
      : QAccessibleWidget(label, label->LabelKind() == ClickableLabel::Kind::Hyperlink
                                     ? QAccessible::Link
                                     : QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    QString s = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && s.isEmpty()) s = Label()->text();
    return s;
  }
  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      Label()->Press();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  ClickableLabel* Label() const { return static_cast<ClickableLabel*>(widget()); }
};

QAccessibleInterface* ClickableLabelFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(ClickableLabel::staticMetaObject.className()) && object &&
      object->isWidgetType()) {
    return new ClickableLabelAccessible(static_cast<ClickableLabel*>(object));
  }
  return nullptr;
}

}  // namespace

ClickableLabel::ClickableLabel(const QString& text, Kind kind, QWidget* parent)
    : QLabel(text, parent), kind_(kind) {
  InstallClickableLabelAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(text);
  if (kind_ == Kind::Hyperlink) {
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 238));
    setPalette(p);
  }
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    event->accept();
    Press();
    return;
  }
  QLabel::mousePressEvent(event);
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      Press();
      return;
    default:
      QLabel::keyPressEvent(event);
  }
}

void InstallClickableLabelAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&ClickableLabelFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace qv
