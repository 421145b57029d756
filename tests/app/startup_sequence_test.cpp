// Process start and the main window's creation handler.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "common/encoding.h"
#include "common/file_io.h"
#include "main_window_fixture.h"
#include "platform/window_timer.h"
#include "ui/web_pane.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class StartupTest : public MainWindowFixture {
 protected:
  WindowTimer& Timer(const char* name) { return *Window().Timer(QString::fromUtf8(name)); }
  std::string SettingsBytes() { return ReadFileBytes(ProgramDir() / "lvdlq.ini").value_or("<none>"); }
  void WriteSettingsBytes(const std::string& bytes) {
    ASSERT_TRUE(WriteFileAtomic(ProgramDir() / "lvdlq.ini", bytes));
  }
};

TEST_F(StartupTest, FirstStartInAnEmptyDirectory) {
  Start();
  EXPECT_FALSE(app_->handedOff);
  EXPECT_EQ(SettingsBytes(), EncodeGb18030("[通用部分]\r\n运行次数=\r\n"
                                           "[main]\r\n印花税率=1.0\r\n佣金率=3.0\r\n其他费用=0.00\r\n"));
  EXPECT_FALSE(fs::exists(ProgramDir() / "zxg.data"));
  EXPECT_FALSE(fs::exists(ProgramDir() / "desktop.data"));
  EXPECT_TRUE(http_.Urls().empty()) << "no request while the window is created";
  EXPECT_TRUE(dialogs_.shown.empty());

  EXPECT_EQ(Window().windowTitle(), "Quorvanev6.41");
  EXPECT_EQ(Window().findChild<QLabel*>("标签_版本")->text(), "版本日期：20150403");
  EXPECT_EQ(ctx_->paths.settingsFile, ProgramDir() / "lvdlq.ini");
  EXPECT_EQ(ctx_->paths.launcherFile, ProgramDir() / "desktop.data");
  EXPECT_EQ(ctx_->paths.watchListFile, ProgramDir() / "zxg.data");
  EXPECT_EQ(ctx_->paths.directoryFile, ProgramDir() / "dm.data");
  EXPECT_EQ(ctx_->paths.notepadFile, ProgramDir() / "jsb.data");
  EXPECT_EQ(ctx_->paths.Executable(), ProgramDir() / "quorvane");

  const std::pair<const char*, int> periods[] = {
      {"时钟1", 1000}, {"时钟6", 1000}, {"时钟4", 6000}, {"时钟2", 0},
      {"时钟_闪烁", 0}, {"时钟_实时行情", 0}, {"时钟5", 0}, {"时钟_判断编辑内容", 0}};
  for (const auto& [name, period] : periods) {
    ASSERT_NE(Window().Timer(QString::fromUtf8(name)), nullptr) << name;
    EXPECT_EQ(Timer(name).Period(), period) << name;
  }
}

TEST_F(StartupTest, TimersOneAndSixTickOnceAfterASecond) {
  Start();
  ASSERT_TRUE(fs::remove(ProgramDir() / "lvdlq.ini"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Timer("时钟1").Period() == 0; }, 3000));
  EXPECT_EQ(SettingsBytes(), EncodeGb18030("[通用部分]\r\n运行次数=\r\n"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Timer("时钟6").Period() == 0; }, 3000));
  EXPECT_EQ(Timer("时钟4").Period(), 6000);
}

struct ScreenCase {
  int width;
  int height;
  bool small;
};

class StartupScreenTest : public StartupTest, public testing::WithParamInterface<ScreenCase> {};

TEST_P(StartupScreenTest, SmallScreenRule) {
  const ScreenCase c = GetParam();
  shell_->screen = QSize(c.width, c.height);
  Start();
  auto sizeOf = [&](const char* name) { return Window().findChild<QWidget*>(name)->size(); };
  auto check = [&] {
    if (c.small) {
      EXPECT_EQ(Window().pos(), QPoint(0, 0));
      EXPECT_EQ(Window().size(), QSize(c.width, c.height - 40));
      EXPECT_EQ(sizeOf("选择夹1"), QSize(c.width - 20, c.height - 100));
      EXPECT_EQ(sizeOf("超文本浏览框_ddx"), QSize(c.width - 40, c.height - 80));
      EXPECT_EQ(sizeOf("超文本浏览框_大智慧flash"), QSize(c.width - 40, c.height - 80));
      EXPECT_TRUE(Window().DragByClientArea());
    } else {
      EXPECT_EQ(Window().geometry(), QRect(50, 50, 842, 698));
      EXPECT_EQ(sizeOf("选择夹1"), QSize(826, 608));
      EXPECT_FALSE(Window().DragByClientArea());
    }
  };
  check();
  if (c.small) {
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text,
              "你的屏幕分辨率为800X600,此分辨率下很多功能将无法使用，请设置更高的分辨率");
    EXPECT_EQ(dialogs_.shown[0].caption, "提示");
    EXPECT_EQ(dialogs_.shown[0].buttons, MessageButtons::Ok);
  } else {
    EXPECT_TRUE(dialogs_.shown.empty());
  }
  // Showing the window keeps what the creation handler set.
  Window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  check();
}

INSTANTIATE_TEST_SUITE_P(Screens, StartupScreenTest,
                         testing::Values(ScreenCase{800, 600, true}, ScreenCase{640, 480, true},
                                         ScreenCase{1024, 600, false}, ScreenCase{800, 768, false},
                                         ScreenCase{1280, 1024, false}));

TEST_F(StartupTest, GarbageSettingsDoNotStopTheStart) {
  static const char kBinary[] = "\xff\xfe\x00junk\r\n[通用部分\r\n";
  const std::string garbage = std::string(kBinary, sizeof kBinary - 1) +
                              EncodeGb18030("[通用部分]\r\n远程版本号=9x\xff\xfe全是乱码\r\n"
                                            "更新压缩文件=../../../etc/passwd\r\n") +
                              "=\r\n[]\r\nno equals sign\r\n";
  WriteSettingsBytes(garbage);
  Start();
  EXPECT_FALSE(app_->handedOff);
  EXPECT_EQ(Timer("时钟1").Period(), 1000);
  EXPECT_EQ(ctx_->settings.Read("通用部分", "运行次数", "absent"), "");
  const std::string after = SettingsBytes();
  EXPECT_NE(after.find("junk"), std::string::npos) << "lines it does not understand stay";
  EXPECT_NE(after.find("no equals sign"), std::string::npos);
}

TEST_F(StartupTest, ProgramDirectoryThatCannotBeWrittenDoesNotStopTheStart) {
  // A file where the directory should be: every write fails, also for root.
  const fs::path notADir = ProgramDir() / "not-a-directory";
  { std::ofstream(notADir) << "x"; }
  ctx_ = std::make_unique<AppContext>(notADir, "quorvane", AppServices{http_, dialogs_, *shell_});
  app_ = StartApplication(*ctx_);
  EXPECT_FALSE(app_->handedOff);
  EXPECT_EQ(Window().windowTitle(), "Quorvanev6.41");
  EXPECT_EQ(Timer("时钟1").Period(), 1000);
  EXPECT_TRUE(fs::is_regular_file(notADir));
  EXPECT_TRUE(dialogs_.shown.empty());
}

struct PendingCase {
  const char* what;
  const char* remote;
  const char* archive;
  bool ready;
};

TEST_F(StartupTest, PendingUpdateNeedsNewerVersionAndArchiveInTheProgramDirectory) {
  ASSERT_TRUE(WriteFileAtomic(ProgramDir() / "update.zip", "zip"));
  fs::create_directory(ProgramDir() / "sub");
  ASSERT_TRUE(WriteFileAtomic(ProgramDir() / "sub" / "inner.zip", "zip"));
  const std::string outside = (ProgramDir() / "update.zip").string();
  const PendingCase cases[] = {
      {"newer, archive there", "20990101", "update.zip", true},
      {"newer by a fraction", "20150403.5", "update.zip", true},
      {"same version", "20150403", "update.zip", false},
      {"older", "20150101", "update.zip", false},
      {"archive missing", "20990101", "missing.zip", false},
      {"no remote version", "", "update.zip", false},
      {"no archive name", "20990101", "", false},
      {"garbage version", "abc", "update.zip", false},
      {"archive in a sub-folder", "20990101", "sub/inner.zip", false},
      {"archive named by a full path", "20990101", outside.c_str(), false},
      {"archive is a folder", "20990101", "sub", false},
  };
  Start();
  for (const PendingCase& c : cases) {
    ASSERT_TRUE(ctx_->settings.Write("通用部分", "远程版本号", c.remote));
    ASSERT_TRUE(ctx_->settings.Write("通用部分", "更新压缩文件", c.archive));
    EXPECT_EQ(PendingUpdateReady(*ctx_), c.ready) << c.what;
  }
}

}  // namespace
}  // namespace qv::test
