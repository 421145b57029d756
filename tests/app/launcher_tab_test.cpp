// The launcher on the tab "我的软件", used as a user would: the list loaded
// at start, files dropped and chosen, shortcuts, moves, deleting, renaming
// in place, running and the menu "我的桌面".
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "common/encoding.h"
#include "common/file_io.h"
#include "common/text.h"
#include "launcher/launcher_controller.h"
#include "launcher/launcher_tab.h"
#include "main_window_fixture.h"
#include "platform/qt_paths.h"
#include "platform/window_timer.h"
#include "ui/clickable_label.h"

namespace qv::test {
namespace {

const QString kNotProgram =
    "\r\n只能将可执行文件加入到我的软件集[后缀名必须为exe或者com或者bat的文件]";
const QString kDuplicate = "\r\n此文件已经添加到了我的软件集，请不要重复添加";

class LauncherTabTest : public MainWindowFixture {
 protected:
  // Starts the program on "desktop.data" holding `file` (UTF-8; none when
  // empty) and shows the tab.
  void StartWith(const std::string& file = {}) {
    if (!file.empty()) {
      ASSERT_TRUE(WriteFileAtomic(ProgramDir() / "desktop.data", EncodeGb18030(file)));
    }
    Start();
    Window().Tabs()->setCurrentIndex(Window().FindTabByName("我的软件"));
    Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  }
  void Restart() {
    app_.reset();
    ctx_.reset();
    StartWith();
  }

  // A file in the test's own folder of programs.
  QString Tool(const QString& name, bool executable = false, const QByteArray& content = "x") {
    const QString path = tools_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    if (executable) p |= QFile::ExeOwner | QFile::ExeGroup;
    f.setPermissions(p);
    return path;
  }
  // A desktop entry starting `program`.
  QString Entry(const QString& name, const QString& program) {
    QByteArray text = "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\n";
    if (!program.isEmpty()) text += "Exec=" + program.toUtf8() + " %U\n";
    return Tool(name + ".desktop", false, text);
  }

  QListWidget* View() { return Find<QListWidget>("超级列表框_桌面"); }
  LauncherController& Launcher() { return *app_->launcher; }
  WindowTimer* RenameCheck() { return Window().Timer(QStringLiteral("时钟_判断编辑内容")); }
  QStringList Captions() {
    QStringList out;
    for (int i = 0; i < View()->count(); ++i) out.append(View()->item(i)->text());
    return out;
  }
  void Select(int row) {
    View()->setCurrentRow(row);
    ASSERT_EQ(View()->selectedItems().size(), 1);
  }
  QAction* MenuEntry(const char* text) {
    for (QAction* a : Launcher().Controls().menu->actions()) {
      if (a->text() == QString::fromUtf8(text)) return a;
    }
    ADD_FAILURE() << "no menu entry " << text;
    return nullptr;
  }
  // Drops `paths` on the icon view as a file manager does.
  void Drop(const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
    data.setUrls(urls);
    QWidget* viewport = View()->viewport();
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    ASSERT_TRUE(drop.isAccepted());
    QCoreApplication::processEvents();
  }
  std::string Stored() { return DecodeGb18030(FileBytes("desktop.data")); }
  QStringList Warnings() {
    QStringList out;
    for (const auto& s : dialogs_.shown) {
      EXPECT_EQ(s.caption, "警告");
      out.append(s.text);
    }
    return out;
  }

  QTemporaryDir tools_;
};

TEST_F(LauncherTabTest, StartShowsTheWellFormedLinesAndWritesNothing) {
  // LF line ends: any save would write CR LF.
  const std::string file =
      "calc|/usr/bin/calc\n\n  \na|b|c\n|/x/no-caption\nno-path|\n交易软件|/opt/券商/交易.exe\n"
      "notepad|/opt/Note Pad/NOTEPAD.EXE";
  StartWith(file);
  EXPECT_EQ(Captions(), (QStringList{"calc", "交易软件", "notepad"}));
  EXPECT_EQ(Launcher().List()[2].Path, "/opt/Note Pad/NOTEPAD.EXE");
  EXPECT_EQ(Stored(), file);
  // Programs without icons show the built-in one once the tab is open.
  const QImage shown = View()->item(0)->icon().pixmap(32).toImage();
  EXPECT_EQ(shown, DefaultProgramIcon().pixmap(32).toImage());
  EXPECT_FALSE(shown.isNull());

  // The controls by name, and the help's two lines.
  EXPECT_EQ(Find<QPushButton>("按钮_浏览文件")->text(), "添加应用程序");
  EXPECT_EQ(Find<QLabel>("标签_前移")->text(), "<-程序前移");
  EXPECT_EQ(Find<QLabel>("标签_后移")->text(), "程序后移->");
  EXPECT_TRUE(Find<QLabel>("标签_我的软件说明")->text().endsWith(
      "(支持批量将外部桌面图标用鼠标直接拖进来)\n添加成功后“双击图标”可以“运行程序”，“鼠标右键”可以“删除”和“更名”"));
  EXPECT_NE(View()->viewport()->findChild<QObject*>("拖放对象_桌面"), nullptr);
}

TEST_F(LauncherTabTest, DroppedFilesAreAddedInTurnEachRefusalWithItsWarning) {
  StartWith();
  const QString tool = Tool("Run Tool", true);
  const QString setup = Tool("Setup.EXE");
  const QString text = Tool("readme.txt");
  Drop({tool, text, setup});
  EXPECT_EQ(Captions(), (QStringList{"run tool", "setup"}));
  EXPECT_EQ(Warnings(), QStringList{"你选择的文件是：" + text + kNotProgram});
  EXPECT_EQ(FileBytes("desktop.data"),
            EncodeGb18030("run tool|" + tool.toStdString() + "\r\nsetup|" + setup.toStdString()));

  // Dropped again: each is a duplicate of the exact path.
  dialogs_.shown.clear();
  Drop({setup});
  EXPECT_EQ(Warnings(), QStringList{"你选择的文件是：" + setup + kDuplicate});
  EXPECT_EQ(View()->count(), 2);
}

TEST_F(LauncherTabTest, FiftyDroppedFilesWithFoldersBrokenLinksAndBadEntries) {
  StartWith();
  QStringList paths;
  for (int i = 0; i < 46; ++i) paths.append(Tool(QString("p%1.bat").arg(i)));
  QDir(tools_.path()).mkdir("folder");
  paths.append(tools_.filePath("folder"));
  QFile::link(tools_.filePath("gone"), tools_.filePath("broken"));
  paths.append(tools_.filePath("broken"));
  paths.append(Entry("NoExec", {}));
  paths.append(Entry("Missing", tools_.filePath("not-there")));
  Drop(paths);
  EXPECT_EQ(View()->count(), 46);
  EXPECT_EQ(Launcher().List().size(), 46u);
  EXPECT_EQ(Warnings(), (QStringList{"你选择的文件是：" + paths[46] + kNotProgram,
                                     "你选择的文件是：" + paths[47] + kNotProgram,
                                     "你选择的文件是：" + paths[48] + kNotProgram,
                                     "你选择的文件是：" + paths[49] + kNotProgram}));
  EXPECT_EQ(SplitLines(Stored()).size(), 46u);
}

TEST_F(LauncherTabTest, DesktopEntryAddsItsProgramUnderItsOwnNameThenTheProgramIsADuplicate) {
  StartWith();
  const QString program = Tool("foo-tool", true);
  const QString icon = tools_.filePath("foo.png");
  {
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(icon));
  }
  const QString entry = Tool("My Foo.desktop", false,
                             "[Desktop Entry]\nType=Application\nName=Foo\nExec=" +
                                 program.toUtf8() + " --new %F\nIcon=" + icon.toUtf8() + "\n");
  Drop({entry});
  ASSERT_EQ(Launcher().List().size(), 1u);
  EXPECT_EQ(Launcher().List()[0], (LauncherEntry{"my foo", program.toStdString()}));
  EXPECT_EQ(View()->item(0)->icon().pixmap(32).toImage().pixelColor(16, 16), QColor(Qt::red));

  Drop({program});
  EXPECT_EQ(Warnings(), QStringList{"你选择的文件是：" + program + kDuplicate});
  // Running it goes through the desktop entry's program.
  Select(0);
  MenuEntry("运行")->trigger();
  ASSERT_EQ(shell_->programs.started.size(), 1u);
  EXPECT_EQ(shell_->programs.started[0].program, program);
}

TEST_F(LauncherTabTest, LinkShortcutAddsItsTargetUnderTheLinksName) {
  StartWith();
  const QString target = Tool("Foo.exe");
  ASSERT_TRUE(QFile::link(target, tools_.filePath("My Foo.lnk")));
  Drop({tools_.filePath("My Foo.lnk")});
  EXPECT_TRUE(dialogs_.shown.empty());
  ASSERT_EQ(Launcher().List().size(), 1u);
  EXPECT_EQ(Launcher().List()[0], (LauncherEntry{"my foo", target.toStdString()}));
  Drop({target});
  EXPECT_EQ(Warnings(), QStringList{"你选择的文件是：" + target + kDuplicate});
}

TEST_F(LauncherTabTest, BrowseButtonAddsTheChosenFileAndCancelAddsNothing) {
  StartWith();
  QPushButton* browse = Find<QPushButton>("按钮_浏览文件");
  QTest::mouseClick(browse, Qt::LeftButton);
  EXPECT_EQ(View()->count(), 0);
  EXPECT_EQ(FileBytes("desktop.data"), "<missing>");
  ASSERT_EQ(dialogs_.fileTitles.size(), 1u);
  EXPECT_EQ(dialogs_.fileTitles[0], "请选择文件夹");

  dialogs_.fileAnswer = Tool("Trade.COM");
  QTest::mouseClick(browse, Qt::LeftButton);
  EXPECT_EQ(Captions(), QStringList{"trade"});
  EXPECT_EQ(Stored(), "trade|" + dialogs_.fileAnswer.toStdString());
}

TEST_F(LauncherTabTest, MovesSwapWithTheNeighbourAndWriteOnlyWhenTheOrderChanged) {
  const std::string file = "a|/x/a\nb|/x/b\nc|/x/c";  // LF: a save would write CR LF
  StartWith(file);
  auto* forward = Find<ClickableLabel>("标签_前移");
  auto* back = Find<ClickableLabel>("标签_后移");

  QTest::mouseClick(forward, Qt::LeftButton);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "请用鼠标点击需要移动的应用程序图标");
  EXPECT_EQ(dialogs_.shown[0].caption, "注意");

  Select(0);
  QTest::mouseClick(forward, Qt::LeftButton);
  Select(2);
  MenuEntry("后移")->trigger();
  EXPECT_EQ(Stored(), file);
  EXPECT_EQ(dialogs_.shown.size(), 1u);

  Select(1);
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(Captions(), (QStringList{"a", "c", "b"}));
  EXPECT_EQ(Stored(), "a|/x/a\r\nc|/x/c\r\nb|/x/b");
  EXPECT_EQ(View()->currentRow(), 2);
  ASSERT_EQ(View()->selectedItems().size(), 1);
  MenuEntry("前移")->trigger();
  EXPECT_EQ(Captions(), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(Stored(), "a|/x/a\r\nb|/x/b\r\nc|/x/c");
  EXPECT_EQ(View()->selectedItems().value(0), View()->item(1));
}

TEST_F(LauncherTabTest, DeleteKeyAndMenuRemoveTheSelectedProgramAtOnce) {
  StartWith("a|/x/a\r\nb|/x/b\r\nc|/x/c");
  QTest::keyClick(View(), Qt::Key_Delete);  // nothing selected
  EXPECT_EQ(View()->count(), 3);

  Select(1);
  QTest::keyClick(View(), Qt::Key_Delete);
  EXPECT_EQ(Captions(), (QStringList{"a", "c"}));
  EXPECT_EQ(Stored(), "a|/x/a\r\nc|/x/c");
  EXPECT_TRUE(dialogs_.shown.empty());

  Select(0);
  MenuEntry("删除")->trigger();
  EXPECT_EQ(Stored(), "c|/x/c");
  Select(0);
  MenuEntry("删除")->trigger();
  EXPECT_EQ(FileBytes("desktop.data"), "");
}

TEST_F(LauncherTabTest, RenameInPlaceIsSavedAfterTheEditAndSurvivesARestart) {
  StartWith("calc|/usr/bin/calc\nvim|/usr/bin/vim");
  Select(1);
  MenuEntry("重命名")->trigger();
  auto* editor = View()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("编辑器 Vim");
  QTest::keyClick(editor, Qt::Key_Return);
  QTRY_COMPARE(Stored(), std::string("calc|/usr/bin/calc\r\n编辑器 Vim|/usr/bin/vim"));

  Restart();
  EXPECT_EQ(Captions(), (QStringList{"calc", "编辑器 Vim"}));
  EXPECT_EQ(Launcher().List()[1].Path, "/usr/bin/vim");
}

// An edit that ends because another item was clicked renames the edited
// item, not the one selected by the time the check runs.
TEST_F(LauncherTabTest, EditEndedByClickingAnotherItemRenamesTheEditedOne) {
  StartWith("calc|/usr/bin/calc\r\nvim|/usr/bin/vim");
  Select(1);
  MenuEntry("重命名")->trigger();
  auto* editor = View()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("编辑器");
  View()->setCurrentRow(0);  // commits and closes the editor
  QTRY_COMPARE(Stored(), std::string("calc|/usr/bin/calc\r\n编辑器|/usr/bin/vim"));
  EXPECT_EQ(Captions(), (QStringList{"calc", "编辑器"}));
}

TEST_F(LauncherTabTest, CancelledUnchangedOrUnstorableEditsWriteNothing) {
  const std::string file = "calc|/usr/bin/calc\nvim|/usr/bin/vim";  // LF: a save writes CR LF
  StartWith(file);
  struct Case {
    const char* what;
    QString text;
    Qt::Key key;
  };
  const Case cases[] = {
      {"Escape", "other", Qt::Key_Escape},
      {"unchanged", "vim", Qt::Key_Return},
      {"empty", "", Qt::Key_Return},
      {"bar", "a|b", Qt::Key_Return},
      {"line break", "a\nb", Qt::Key_Return},
  };
  for (const Case& c : cases) {
    Select(1);
    MenuEntry("重命名")->trigger();
    auto* editor = View()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << c.what;
    editor->setText(c.text);
    QPointer<QLineEdit> closing(editor);
    QTest::keyClick(editor, c.key);
    // Return commits on a queued call; the caption check runs on the timer
    // that the closed editor starts. Wait for both, not for a fixed time.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return closing.isNull() && RenameCheck()->Period() == 0; }, 15000))
        << c.what;
    EXPECT_EQ(View()->item(1)->text(), "vim") << c.what;
    EXPECT_EQ(Launcher().List()[1].Caption, "vim") << c.what;
    EXPECT_EQ(Stored(), file) << c.what;
  }
}

TEST_F(LauncherTabTest, RunAndOpenFolderUseTheSelectedProgramsPathAndFolder) {
  StartWith("calc|/usr/bin/calc\r\n交易|/opt/券商/交易.exe");
  MenuEntry("运行")->trigger();
  MenuEntry("进入目录")->trigger();
  EXPECT_TRUE(shell_->programs.started.empty());
  EXPECT_TRUE(shell_->programs.openedFolders.isEmpty());

  const QRect second = View()->visualItemRect(View()->item(1));
  // A double click as the window system sends it.
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, second.center());
  QTest::mousePress(View()->viewport(), Qt::LeftButton, {}, second.center());
  QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, second.center());
  QTest::mouseRelease(View()->viewport(), Qt::LeftButton, {}, second.center());
  ASSERT_EQ(shell_->programs.started.size(), 1u);
  EXPECT_EQ(shell_->programs.started[0].program, "/opt/券商/交易.exe");
  EXPECT_EQ(shell_->programs.started[0].workDir, "/opt/券商/");

  Select(0);
  MenuEntry("进入目录")->trigger();
  EXPECT_EQ(shell_->programs.openedFolders, QStringList{"/usr/bin/"});
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(LauncherTabTest, RightClickShowsTheMenuInItsOrderOnlyWithASelection) {
  StartWith("calc|/usr/bin/calc");
  QMenu* menu = Launcher().Controls().menu;
  EXPECT_EQ(menu->objectName(), "我的桌面");
  QStringList entries;
  for (QAction* a : menu->actions()) entries.append(a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(entries, (QStringList{"运行", "-", "重命名", "删除", "进入目录", "-", "前移", "后移"}));

  const QPoint at = View()->visualItemRect(View()->item(0)).center();
  auto rightClick = [&] {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, View()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(View()->viewport(), &event);
  };
  View()->clearSelection();
  rightClick();
  EXPECT_FALSE(menu->isVisible());
  Select(0);
  rightClick();
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
}

TEST_F(LauncherTabTest, ControlsFitThePageWithoutOverlapAtDesignAndLargerSizes) {
  StartWith("calc|/usr/bin/calc");
  QWidget* page = Window().PageByName("我的软件");
  for (QSize size : {QSize(842, 698), QSize(1200, 900)}) {
    Window().resize(size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().size() == size; }));
    QList<QWidget*> controls;
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!w->objectName().isEmpty() && w->isVisible()) controls.append(w);
    }
    ASSERT_EQ(controls.size(), 5);
    for (QWidget* w : controls) {
      const std::string name = w->objectName().toStdString() + " at " +
                               std::to_string(size.width()) + "x" + std::to_string(size.height());
      EXPECT_TRUE(page->rect().contains(w->geometry())) << name;
      if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap()) {
        EXPECT_GE(w->height(), w->heightForWidth(w->width())) << name;
      } else if (qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w)) {
        EXPECT_GE(w->width(), w->sizeHint().width()) << name;
        EXPECT_GE(w->height(), w->sizeHint().height()) << name;
      }
      for (QWidget* other : controls) {
        if (other != w) {
          EXPECT_FALSE(w->geometry().intersects(other->geometry())) << name;
        }
      }
    }
    // The view takes the room below the help.
    EXPECT_GT(View()->height(), page->height() / 2);
  }
}

}  // namespace
}  // namespace qv::test
