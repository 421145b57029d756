#pragma once
// The handlers of the tab "加密记事本": reading the note with the typed
// password, and saving it under the password the field holds then.
#include <QObject>

#include "notepad/notepad_tab.h"

namespace qv {

struct AppContext;
class MainWindow;

// Shown when the file could not be replaced; the old note stays.
inline constexpr const char* kNoteSaveFailedMessage = "保存加密内容失败，原来的加密内容没有改变";
inline constexpr const char* kNoteSaveFailedTitle = "错误";

class NotepadController : public QObject {
  Q_OBJECT
 public:
  // Builds the tab's controls on the window's page and gives the note its
  // size rule.
  NotepadController(AppContext& context, MainWindow& window);
  ~NotepadController() override;

  const NotepadTabControls& Controls() const { return controls_; }
  bool NoteOpened() const { return noteOpened_; }

  // The click of "按钮_读取加密内容".
  void ReadNote();
  // The click of "按钮_保存加密内容".
  void SaveNote();

 private:
  AppContext& ctx_;
  NotepadTabControls controls_;
  bool noteOpened_ = false;  // NoteOpened
};

}  // namespace qv
