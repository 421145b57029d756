#pragma once
// A label that acts on a left mouse press or on Space/Enter when focused.
// As a hyperlink it looks like a link and assistive technology sees a link
// with a "press" action; otherwise it is announced as a button.
#include <QLabel>

namespace qv {

class ClickableLabel : public QLabel {
  Q_OBJECT
 public:
  enum class Kind { Button, Hyperlink };

  ClickableLabel(const QString& text, Kind kind, QWidget* parent = nullptr);

  Kind LabelKind() const { return kind_; }
  // What a left press does; also the accessible "press" action.
  void Press() { emit pressed(); }

 signals:
  void pressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Kind kind_;
};

// Registers the accessible interface of ClickableLabel (once per process).
void InstallClickableLabelAccessibility();

}  // namespace qv
