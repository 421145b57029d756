#include "notepad/notepad_tab.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <initializer_list>

#include "notepad/note_file.h"
#include "ui/first_show.h"
#include "ui/main_window.h"

namespace qv {
namespace {

constexpr int kMargin = 6;
constexpr int kGap = 8;
constexpr int kRowGap = 4;
// The note is as wide as the window minus 34: the help text wraps at that width.
constexpr int kNoteWidthFromWindow = -34;

QLabel* MakeLabel(QWidget* page, const char* name, const QString& text) {
  auto* label = new QLabel(text, page);
  label->setObjectName(QString::fromUtf8(name));
  label->setAccessibleName(text);
  return label;
}

QPushButton* MakeButton(QWidget* page, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), page);
  button->setObjectName(QString::fromUtf8(name));
  return button;
}

}  // namespace

NotepadTabControls BuildNotepadTab(QWidget* page) {
  NotepadTabControls c;
  c.heading = MakeLabel(page, "标签_加密记事本", QStringLiteral("【加密记事本】"));
  c.passwordCaption =
      MakeLabel(page, "标签_编辑框_pass", QStringLiteral("请输入加密或者解密的密码："));
  c.password = new QLineEdit(page);
  c.password->setObjectName(QStringLiteral("编辑框_pass"));
  c.password->setEchoMode(QLineEdit::Password);
  c.password->setMinimumWidth(c.password->fontMetrics().horizontalAdvance(QString(16, 'M')));
  c.password->setAccessibleName(c.passwordCaption->text());
  c.passwordCaption->setBuddy(c.password);
  c.read = MakeButton(page, "按钮_读取加密内容", "读取加密内容");
  c.save = MakeButton(page, "按钮_保存加密内容", "保存加密内容");
  c.save->setEnabled(false);

  int rowHeight = 0;
  for (QWidget* w : {static_cast<QWidget*>(c.heading), static_cast<QWidget*>(c.password),
                     static_cast<QWidget*>(c.read)}) {
    rowHeight = std::max(rowHeight, w->sizeHint().height());
  }
  int x = kMargin;
  for (QWidget* w : std::initializer_list<QWidget*>{c.heading, c.passwordCaption, c.password,
                                                    c.read, c.save}) {
    const int width = std::max(w->minimumWidth(), w->sizeHint().width());
    w->setGeometry(x, kMargin, width, rowHeight);
    x += width + kGap;
  }

  c.help = MakeLabel(page, "标签_记事本说明", QString::fromStdString(NoteHelpText()));
  c.help->setWordWrap(true);
  QFont small = c.help->font();
  if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() - 1);
  c.help->setFont(small);
  const int helpWidth = kMainWindowDesignRect.width() + kNoteWidthFromWindow;
  const int helpTop = kMargin + rowHeight + kRowGap;

  c.note = new QPlainTextEdit(page);
  c.note->setObjectName(QStringLiteral("编辑框_jsb"));
  c.note->setLineWrapMode(QPlainTextEdit::NoWrap);
  c.note->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  c.note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  c.note->setTabChangesFocus(true);
  c.note->setAccessibleName(c.heading->text());
  c.heading->setBuddy(c.note);
  // The help's height, and so the note's top, waits for the tab to be opened.
  WhenFirstShown(page, [help = c.help, note = c.note, helpTop, helpWidth] {
    help->setGeometry(kMargin, helpTop, helpWidth, help->heightForWidth(helpWidth));
    note->move(kMargin, help->geometry().bottom() + 1 + kRowGap);
  });
  return c;
}

}  // namespace qv
