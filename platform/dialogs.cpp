#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/ui_dispatch.h"

namespace qv {
namespace {

// Runs `show` on the UI thread, directly or with the calling worker waiting.
bool OnUiThread(const std::function<void()>& show) {
  if (IsUiThread()) {
    show();
    return true;
  }
  return detail::RunOnUiAndWaitIf([] { return true; }, show);
}

}  // namespace

MessageResult QtDialogs::Message(const QString& text, const QString& caption,
                                 MessageButtons buttons) {
  MessageResult result = MessageResult::Cancel;  // also when no box could be shown
  OnUiThread([&] {
    const QMessageBox::StandardButtons shown =
        buttons == MessageButtons::OkCancel ? (QMessageBox::Ok | QMessageBox::Cancel)
                                            : QMessageBox::Ok;
    QMessageBox box(QMessageBox::NoIcon, caption.isEmpty() ? QStringLiteral("信息：") : caption,
                    text, shown, parent_);
    box.setTextFormat(Qt::PlainText);
    // The buttons in the user's language, as the system's own boxes show them.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel)) {
      cancel->setText(QStringLiteral("取消"));
    }
    box.setDefaultButton(QMessageBox::Ok);
    result = box.exec() == QMessageBox::Ok ? MessageResult::Ok : MessageResult::Cancel;
  });
  return result;
}

QString QtDialogs::BrowseFolder(const QString& title) {
  QString folder;
  OnUiThread([&] { folder = QFileDialog::getExistingDirectory(parent_, title); });
  return folder;
}

QString QtDialogs::BrowseFile(const QString& title) {
  QString file;
  OnUiThread([&] { file = QFileDialog::getOpenFileName(parent_, title); });
  return file;
}

}  // namespace qv
