#pragma once
// Answers message boxes in tests and remembers what was shown.
#include <QString>
#include <algorithm>
#include <deque>
#include <functional>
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
    if (whileOpen) {
      // As a real box does: events are handled while it is open.
      ++open;
      maxOpen = std::max(maxOpen, open);
      whileOpen();
      --open;
    }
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
  // When set, runs while a box is "open" (a test waits with events there).
  std::function<void()> whileOpen;
  int open = 0;
  int maxOpen = 0;  // most boxes open at once
};

}  // namespace qv::test
