#pragma once
// Modal dialogs go through this service so that tests answer them.
#include <QPointer>
#include <QString>
#include <QWidget>

namespace qv {

enum class MessageButtons { Ok, OkCancel };
enum class MessageResult { Ok, Cancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A modal message box; an empty caption shows "信息：". Safe to call from a
  // worker thread: the box is shown on the UI thread and the worker waits.
  virtual MessageResult Message(const QString& text, const QString& caption,
                                MessageButtons buttons = MessageButtons::Ok) = 0;
  // A folder chooser; the empty text when cancelled.
  virtual QString BrowseFolder(const QString& title) = 0;
  // A chooser of one file, folders shown; the empty text when cancelled
  // (and from a service that has no chooser).
  virtual QString BrowseFile(const QString& /*title*/) { return {}; }
};

// Real message boxes (QMessageBox) parented to `parent` when given.
class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  MessageResult Message(const QString& text, const QString& caption,
                        MessageButtons buttons = MessageButtons::Ok) override;
  QString BrowseFolder(const QString& title) override;
  QString BrowseFile(const QString& title) override;

 private:
  QPointer<QWidget> parent_;  // the box has no parent once this is gone
};

}  // namespace qv
