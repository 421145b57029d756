// The real program service of the launcher on files of the test's own: the
// targets of desktop entries and links, icons, and starting a harmless
// script in a temporary folder directly and through its desktop entry; and
// the same without GIO, which is loaded at its first use.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "platform/gio_library.h"
#include "platform/program_shell.h"

namespace qv {
namespace {

class ProgramShellTest : public ::testing::Test {
 protected:
  QString Write(const QString& path, const QByteArray& content, bool executable = false) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path;
  }
  QString Entry(const QString& folder, const QString& name, const QByteArray& keys) {
    return Write(folder + "/" + name + ".desktop",
                 "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\n" + keys);
  }
  // A script that writes its working folder and arguments to "marker".
  QString Script() {
    return Write(dir_.filePath("tool.sh"),
                 "#!/bin/sh\necho \"$PWD $*\" > '" + dir_.filePath("marker").toUtf8() + "'\n", true);
  }
  QByteArray Marker() {
    QFile f(dir_.filePath("marker"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
  }

  QTemporaryDir dir_;
  QTemporaryDir desktop_;
  SystemProgramShell shell_{desktop_.path()};
};

TEST_F(ProgramShellTest, ShortcutsLeadToTheirProgramOrToNothing) {
  const QString script = Script();
  QFile::link(script, dir_.filePath("Tool.lnk"));
  struct Case {
    const char* what;
    QString shortcut;
    QString target;
  };
  const Case cases[] = {
      {"Exec with field codes", Entry(dir_.path(), "A", "Exec=" + script.toUtf8() + " --x %U\n"),
       script},
      {"no Exec", Entry(dir_.path(), "B", "Icon=x\n"), ""},
      {"program missing", Entry(dir_.path(), "C", "Exec=" + dir_.filePath("gone").toUtf8() + "\n"),
       ""},
      {"not a desktop entry", Write(dir_.filePath("D.desktop"), "garbage"), ""},
      {"link", dir_.filePath("Tool.lnk"), script},
      {"plain file", Write(dir_.filePath("E.lnk"), "x"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shell_.ResolveShortcut(c.shortcut), c.target) << c.what;
  // A program in PATH is found there.
  const QString sh = shell_.ResolveShortcut(Entry(dir_.path(), "F", "Exec=sh -c true\n"));
  EXPECT_TRUE(sh.endsWith("/sh")) << qPrintable(sh);
}

TEST_F(ProgramShellTest, IconOfTheEntryThatStartsTheProgram) {
  const QString script = Script();
  EXPECT_TRUE(shell_.ProgramIcon(script).isNull());
  QImage blue(16, 16, QImage::Format_ARGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(dir_.filePath("tool.png")));
  const QString entry = Entry(dir_.path(), "Tool",
                              "Exec=" + script.toUtf8() + "\nIcon=" + dir_.filePath("tool.png").toUtf8() + "\n");
  ASSERT_EQ(shell_.ResolveShortcut(entry), script);
  EXPECT_EQ(shell_.ProgramIcon(script).pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::blue));
}

TEST_F(ProgramShellTest, ProgramStartsInItsFolderWithoutWaiting) {
  const QString script = Script();
  shell_.StartProgram(script, dir_.path() + "/");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Marker().isEmpty(); }, 5000));
  EXPECT_EQ(Marker(), QDir(dir_.path()).canonicalPath().toUtf8());
}

TEST_F(ProgramShellTest, ProgramWithADesktopEntryStartsThroughIt) {
  const QString script = Script();
  Entry(desktop_.path(), "Tool", "Exec=" + script.toUtf8() + " --from-entry\nPath=" +
                                     dir_.path().toUtf8() + "\n");
  SystemProgramShell shell(desktop_.path());
  shell.StartProgram(script, "/");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Marker().isEmpty(); }, 5000));
  EXPECT_TRUE(Marker().endsWith(" --from-entry")) << Marker().constData();
}

TEST(GioLibraryTest, LoadsWithEveryFunction) {
  const GioLibrary* gio = Gio();
  ASSERT_NE(gio, nullptr);
  EXPECT_EQ(Gio(), gio);
  // The loaded functions work together: an entry read from a file is a
  // desktop entry and an application, whose Exec the path search finds.
  QTemporaryDir dir;
  QFile f(dir.filePath("a.desktop"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Desktop Entry]\nType=Application\nName=A\nExec=sh -c true\n");
  f.close();
  GDesktopAppInfo* info = gio->desktopAppInfoNewFromFilename(QFile::encodeName(f.fileName()).constData());
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(gio->IsDesktopAppInfo(info));
  EXPECT_FALSE(gio->IsDesktopAppInfo(nullptr));
  EXPECT_STREQ(gio->appInfoGetExecutable(gio->AppInfo(info)), "sh");
  gchar* sh = gio->findProgramInPath("sh");
  ASSERT_NE(sh, nullptr);
  EXPECT_TRUE(QByteArray(sh).endsWith("/sh")) << sh;
  gio->free(sh);
  gio->objectUnref(info);
}

// Without GIO the desktop has no entries: an entry leads nowhere, no
// program has an icon of its own, and programs start directly.
TEST_F(ProgramShellTest, WithoutGioProgramsHaveNoEntries) {
  const QString script = Script();
  QImage blue(16, 16, QImage::Format_ARGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(dir_.filePath("tool.png")));
  const QByteArray keys = "Exec=" + script.toUtf8() + " --from-entry\nIcon=" +
                          dir_.filePath("tool.png").toUtf8() + "\n";
  const QString entry = Entry(dir_.path(), "Tool", keys);
  Entry(desktop_.path(), "Tool", keys);
  QFile::link(script, dir_.filePath("Tool.lnk"));
  // A file that is not there, and a library without GIO's functions.
  for (const char* file : {"libgio-missing.so.0", "libm.so.6"}) {
    SetGioLibraryFile(file);
    EXPECT_EQ(Gio(), nullptr) << file;
    SystemProgramShell shell(desktop_.path());
    EXPECT_EQ(shell.ResolveShortcut(entry), "") << file;
    EXPECT_EQ(shell.ResolveShortcut(dir_.filePath("Tool.lnk")), script) << file;
    EXPECT_TRUE(shell.ProgramIcon(script).isNull()) << file;
    QFile::remove(dir_.filePath("marker"));
    shell.StartProgram(script, dir_.path() + "/");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Marker().isEmpty(); }, 5000)) << file;
    EXPECT_EQ(Marker(), QDir(dir_.path()).canonicalPath().toUtf8()) << file;
  }
  SetGioLibraryFile({});
  ASSERT_NE(Gio(), nullptr);
  // With GIO again, the same files are entries.
  SystemProgramShell shell(desktop_.path());
  EXPECT_EQ(shell.ResolveShortcut(entry), script);
  EXPECT_FALSE(shell.ProgramIcon(script).isNull());
}

}  // namespace
}  // namespace qv
