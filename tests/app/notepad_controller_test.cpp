// The encrypted notepad on the tab "加密记事本", used as a user would:
// reading with the typed password, editing, saving, restarting, new
// passwords, wrong passwords and damaged files.
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "common/encoding.h"
#include "common/file_io.h"
#include "main_window_fixture.h"
#include "notepad/note_file.h"
#include "notepad/notepad_controller.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

const QString kReadError =
    "打开加密文档错误，可能是解密密码错误，如果是第一次打开，请输入缺省的密码：947";

class NotepadTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
  }
  void StartAndShow() {
    app_.reset();
    Start();
    Window().Tabs()->setCurrentIndex(Window().FindTabByName("加密记事本"));
    Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  }
  fs::path NoteFile() { return ProgramDir() / "jsb.data"; }
  QLineEdit* Password() { return Find<QLineEdit>("编辑框_pass"); }
  QPlainTextEdit* Note() { return Find<QPlainTextEdit>("编辑框_jsb"); }
  QPushButton* ReadButton() { return Find<QPushButton>("按钮_读取加密内容"); }
  QPushButton* SaveButton() { return Find<QPushButton>("按钮_保存加密内容"); }

  // Types `text` into `w`: ASCII by keys, line breaks by Return, anything
  // else as an input method commits it.
  static void TypeInto(QWidget* w, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar ch = text[i];
      if (ch == '\n') {
        QTest::keyClick(w, Qt::Key_Return);
      } else if (ch.unicode() < 0x80) {
        QTest::keyClick(w, ch.toLatin1());
      } else {
        // A character beyond the first plane comes as one pair.
        const qsizetype n = ch.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QInputMethodEvent commit;
        commit.setCommitString(text.mid(i, n));
        QCoreApplication::sendEvent(w, &commit);
        i += n - 1;
      }
    }
  }
  void TypePassword(const QString& password) {
    Password()->setFocus();
    QTest::keyClick(Password(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Password(), Qt::Key_Delete);
    TypeInto(Password(), password);
    ASSERT_EQ(Password()->text(), password);
  }
  void ReplaceNote(const QString& text) {
    Note()->setFocus();
    QTest::keyClick(Note(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Note(), Qt::Key_Delete);
    TypeInto(Note(), text);
    ASSERT_EQ(Note()->toPlainText(), text);
  }
  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  void ReadWith(const QString& password) {
    TypePassword(password);
    dialogs_.shown.clear();
    Click(ReadButton());
  }
  void ExpectReadError() {
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, kReadError);
    EXPECT_EQ(dialogs_.shown[0].caption, "错误");
    EXPECT_EQ(Note()->toPlainText(), "");
    EXPECT_FALSE(app_->notepad->NoteOpened());
    EXPECT_TRUE(ReadButton()->isEnabled());
    EXPECT_FALSE(SaveButton()->isEnabled());
  }
  void ExpectOpened(const QString& text) {
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_EQ(Note()->toPlainText(), text);
    EXPECT_TRUE(app_->notepad->NoteOpened());
    EXPECT_FALSE(ReadButton()->isEnabled());
    EXPECT_TRUE(SaveButton()->isEnabled());
  }
};

TEST_F(NotepadTest, ControlsInTheirDesignState) {
  StartAndShow();
  QWidget* page = Window().PageByName("加密记事本");
  for (QWidget* w : std::initializer_list<QWidget*>{Password(), Note(), ReadButton(), SaveButton()}) {
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), page) << w->objectName().toStdString();
  }
  EXPECT_EQ(Password()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Password()->text(), "");
  EXPECT_EQ(Note()->toPlainText(), "");
  EXPECT_EQ(Note()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(Note()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(ReadButton()->text(), "读取加密内容");
  EXPECT_TRUE(ReadButton()->isEnabled());
  EXPECT_EQ(SaveButton()->text(), "保存加密内容");
  EXPECT_FALSE(SaveButton()->isEnabled());
  EXPECT_EQ(Find<QLabel>("标签_加密记事本")->text(), "【加密记事本】");
  EXPECT_EQ(Find<QLabel>("标签_编辑框_pass")->text(), "请输入加密或者解密的密码：");
  EXPECT_EQ(Find<QLabel>("标签_编辑框_pass")->buddy(), Password());
  EXPECT_EQ(Find<QLabel>("标签_记事本说明")->text().toStdString(), NoteHelpText());
  EXPECT_NE(Find<QLabel>("标签_记事本说明")->text().indexOf("缺省密码：947打开"), -1);
}

TEST_F(NotepadTest, FirstStartCreatesANoteThatOpensWithTheDefaultPassword) {
  ASSERT_FALSE(fs::exists(NoteFile()));
  StartAndShow();
  ASSERT_TRUE(fs::exists(NoteFile()));
  EXPECT_GT(fs::file_size(NoteFile()), 0u);
  ReadWith("947");
  ExpectOpened("");
}

TEST_F(NotepadTest, NoteSurvivesSaveRestartAndANewPassword) {
  StartAndShow();
  ReadWith("947");
  ExpectOpened("");
  const QString note = "证券账号 A123456789\n银行卡：6222 0000 1111 2222\n\n末行 ~!@#$%^&*()_+ 𠀀€";
  ReplaceNote(note);
  TypePassword("s3cret 密码");
  Click(SaveButton());
  EXPECT_TRUE(dialogs_.shown.empty()) << "no message after saving";
  // Stored with CR LF line breaks; the text appears nowhere in the file.
  const std::string bytes = ReadFileBytes(NoteFile()).value_or("");
  EXPECT_EQ(bytes.find("A123456789"), std::string::npos);
  EXPECT_EQ(bytes.find(EncodeGb18030("证券账号")), std::string::npos);
  EXPECT_EQ(ReadNoteFile(NoteFile(), "s3cret 密码").value_or("<none>"),
            "证券账号 A123456789\r\n银行卡：6222 0000 1111 2222\r\n\r\n末行 ~!@#$%^&*()_+ 𠀀€");

  // Saving again as often as wanted.
  ReplaceNote(note + "\n补充");
  Click(SaveButton());

  // A new start: the old password no longer opens it, the new one does.
  StartAndShow();
  ReadWith("947");
  ExpectReadError();
  ReadWith("s3cret 密码");
  ExpectOpened(note + "\n补充");
}

TEST_F(NotepadTest, WrongPasswordRevealsNothing) {
  StartAndShow();
  ReadWith("947");
  ReplaceNote("秘密 secret");
  TypePassword("right");
  Click(SaveButton());

  StartAndShow();
  for (const QString& wrong : {QString("wrong"), QString("righ"), QString("right "), QString("")}) {
    SCOPED_TRACE(wrong.toStdString());
    Note()->setPlainText("left over");
    ReadWith(wrong);
    ExpectReadError();
  }
  // Without a successful reading nothing can be saved, whatever the button.
  TypePassword("right");
  dialogs_.shown.clear();
  app_->notepad->SaveNote();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "你没有成功打开文件无法保存");
  EXPECT_EQ(dialogs_.shown[0].caption, "注意");
  ReadWith("right");
  ExpectOpened("秘密 secret");
}

TEST_F(NotepadTest, SavingNeedsAPassword) {
  StartAndShow();
  ReadWith("947");
  ReplaceNote("text");
  const std::string before = ReadFileBytes(NoteFile()).value_or("");
  TypePassword("");
  dialogs_.shown.clear();
  Click(SaveButton());
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "请输入需要对文本加密的密码，可以是英文和数字的组合");
  EXPECT_EQ(dialogs_.shown[0].caption, "注意");
  EXPECT_EQ(ReadFileBytes(NoteFile()).value_or(""), before);
}

TEST_F(NotepadTest, MarkerInsideTheNoteIsDroppedAtTheNextReading) {
  StartAndShow();
  ReadWith("947");
  const QString marker = QString::fromUtf8(kNoteMarker.data(), int(kNoteMarker.size()));
  ReplaceNote("a" + marker + "b");
  Click(SaveButton());
  StartAndShow();
  ReadWith("947");
  ExpectOpened("ab");
  // An empty note stores the marker alone and reads back empty.
  ReplaceNote("");
  Click(SaveButton());
  StartAndShow();
  ReadWith("947");
  ExpectOpened("");
}

TEST_F(NotepadTest, DamagedFilesShowTheReadingErrorAndAreNotReplacedAtStart) {
  std::string good = NoteFileBytes("note", "947");
  ASSERT_FALSE(good.empty());
  std::string flipped = good;
  flipped[flipped.size() - 1] ^= 0x01;
  std::string random(200, '\0');
  for (std::size_t i = 0; i < random.size(); ++i) random[i] = char((i * 131 + 7) % 256);
  const std::pair<const char*, std::string> damaged[] = {
      {"empty", ""},
      {"random bytes", random},
      {"cut short", good.substr(0, good.size() - 3)},
      {"header only", good.substr(0, 20)},
      {"one bit changed", flipped},
      {"plain text with the marker", EncodeGb18030(std::string(kNoteMarker) + "note")},
  };
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(WriteFileAtomic(NoteFile(), bytes));
    StartAndShow();
    EXPECT_EQ(ReadFileBytes(NoteFile()).value_or("<none>"), bytes) << "an existing file stays";
    ReadWith("947");
    ExpectReadError();
  }
}

TEST_F(NotepadTest, SavingReplacesADamagedFileAfterASuccessfulReading) {
  StartAndShow();
  ReadWith("947");
  ReplaceNote("kept");
  // The file is damaged behind the program's back, then saved over.
  ASSERT_TRUE(WriteFileAtomic(NoteFile(), "garbage"));
  Click(SaveButton());
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(ReadNoteFile(NoteFile(), "947").value_or("<none>"), "kept");
  ASSERT_TRUE(WriteFileAtomic(NoteFile(), ""));
  Click(SaveButton());
  StartAndShow();
  ReadWith("947");
  ExpectOpened("kept");
}

TEST_F(NotepadTest, AFailedSaveSaysSoAndKeepsTheNoteOpen) {
  StartAndShow();
  ReadWith("947");
  ReplaceNote("unsaved");
  // A folder where the file should be: the file cannot be replaced.
  ASSERT_TRUE(fs::remove(NoteFile()));
  ASSERT_TRUE(fs::create_directory(NoteFile()));
  Click(SaveButton());
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "保存加密内容失败，原来的加密内容没有改变");
  EXPECT_EQ(dialogs_.shown[0].caption, "错误");
  EXPECT_TRUE(fs::is_directory(NoteFile()));
  EXPECT_EQ(Note()->toPlainText(), "unsaved");
  EXPECT_TRUE(SaveButton()->isEnabled());
  // Once the way is free, the same note saves.
  ASSERT_TRUE(fs::remove(NoteFile()));
  dialogs_.shown.clear();
  Click(SaveButton());
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(ReadNoteFile(NoteFile(), "947").value_or("<none>"), "unsaved");
}

TEST_F(NotepadTest, NoteFillsTheWindowByItsSizeRule) {
  StartAndShow();
  QWidget* page = Window().PageByName("加密记事本");
  for (QSize size : {QSize(842, 698), QSize(900, 700), QSize(1200, 900)}) {
    Window().resize(size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().size() == size; }));
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    EXPECT_EQ(Note()->size(), QSize(size.width() - 34, size.height() - 218));
    EXPECT_TRUE(page->rect().contains(Note()->geometry()))
        << Note()->geometry().bottom() << " in a page of height " << page->height();
    // Nothing else on the page overlaps another control or is cut.
    QList<QWidget*> named;
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) named << w;
    }
    for (QWidget* w : named) {
      EXPECT_TRUE(page->rect().contains(w->geometry())) << w->objectName().toStdString();
      if (auto* label = qobject_cast<QLabel*>(w)) {
        EXPECT_GE(label->height(), label->wordWrap() ? label->heightForWidth(label->width())
                                                     : label->sizeHint().height())
            << w->objectName().toStdString();
        if (!label->wordWrap()) {
          EXPECT_GE(label->width(), label->sizeHint().width());
        }
      }
      if (auto* button = qobject_cast<QPushButton*>(w)) {
        EXPECT_GE(button->width(), button->sizeHint().width());
      }
      for (QWidget* other : named) {
        if (other != w) {
          EXPECT_FALSE(w->geometry().intersects(other->geometry()))
              << w->objectName().toStdString() << " overlaps " << other->objectName().toStdString();
        }
      }
    }
  }
}

}  // namespace
}  // namespace qv::test
