#include "notepad/notepad_controller.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/app_context.h"
#include "notepad/note_file.h"
#include "platform/dialogs.h"
#include "ui/main_window.h"

namespace qv {
namespace {

constexpr int kNoteWidthFromWindow = -34;
constexpr int kNoteHeightFromWindow = -218;

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The key derivation takes a noticeable moment.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

NotepadController::NotepadController(AppContext& context, MainWindow& window)
    : ctx_(context),
      controls_(BuildNotepadTab(window.PageByName(QString::fromUtf8(kNotepadTabName)))) {
  window.RegisterLayout(controls_.note, kNoteWidthFromWindow, kNoteHeightFromWindow);
  connect(controls_.read, &QPushButton::clicked, this, &NotepadController::ReadNote);
  connect(controls_.save, &QPushButton::clicked, this, &NotepadController::SaveNote);
}

NotepadController::~NotepadController() = default;

void NotepadController::ReadNote() {
  controls_.note->clear();
  std::optional<std::string> note;
  {
    BusyCursor busy;
    note = ReadNoteFile(ctx_.paths.notepadFile, controls_.password->text().toStdString());
  }
  if (!note) {
    noteOpened_ = false;
    ctx_.dialogs.Message(Q(NoteReadErrorMessage()), Q(kNoteReadErrorTitle));
    return;
  }
  noteOpened_ = true;
  controls_.save->setEnabled(true);
  controls_.read->setEnabled(false);
  // Stored with CR LF; the box works with LF.
  QString text = Q(*note);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  controls_.note->setPlainText(text);
}

void NotepadController::SaveNote() {
  const std::string password = controls_.password->text().toStdString();
  switch (CheckSaveNote(password, noteOpened_)) {
    case SaveNoteCheck::NoPassword:
      ctx_.dialogs.Message(Q(kNoteNoPasswordMessage), Q(kNoteSaveTitle));
      return;
    case SaveNoteCheck::NotOpened:
      ctx_.dialogs.Message(Q(kNoteNotOpenedMessage), Q(kNoteSaveTitle));
      return;
    case SaveNoteCheck::Ok:
      break;
  }
  QString text = controls_.note->toPlainText();
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  bool saved = false;
  {
    BusyCursor busy;
    saved = SaveNoteFile(ctx_.paths.notepadFile, text.toStdString(), password);
  }
  if (!saved) {
    ctx_.dialogs.Message(QString::fromUtf8(kNoteSaveFailedMessage),
                         QString::fromUtf8(kNoteSaveFailedTitle));
  }
}

}  // namespace qv
