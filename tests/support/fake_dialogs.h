#pragma once
// Answers message boxes in tests and remembers what was shown.
#include <QString>
#include <deque>
#include <vector>

#include "platform/dialogs.h"

namespace qv::test {

class FakeDialogs : public Dialogs {
 public:
  struct Shown {
    QString text;
    QString caption;
    MessageButtons buttons;
  };

  MessageResult Message(const QString& text, const QString& caption,
                        MessageButtons buttons = MessageButtons::Ok) override {
    shown.push_back({text, caption.isEmpty() ? QStringLiteral("信息：") : caption, buttons});
    if (answers.empty()) return MessageResult::Ok;
    MessageResult r = answers.front();
    answers.pop_front();
    return r;
  }
  QString BrowseFolder(const QString&) override {
    QString f = folderAnswer;
    return f;
  }

  QString BrowseFile(const QString& title) override {
    fileTitles.push_back(title);
    return fileAnswer;
  }

  std::vector<Shown> shown;
  std::deque<MessageResult> answers;  // next answers; Ok when empty
  QString folderAnswer;
  QString fileAnswer;            // what the file chooser returns
  std::vector<QString> fileTitles;
};

}  // namespace qv::test
