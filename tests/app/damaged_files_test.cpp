// The start on a program directory whose files are damaged or odd: files
// that cannot be read, named pipes, debris of an interrupted save.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "common/file_io.h"
#include "support/program_fixture.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class DamagedFilesTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    detail::ForgetUnreadableFilesForTests();
  }
  void TearDown() override {
    ProgramFixture::TearDown();
    detail::ForgetUnreadableFilesForTests();
  }
  std::vector<FakeDialogs::Shown> Errors() const {
    std::vector<FakeDialogs::Shown> errors;
    for (const auto& s : dialogs_.shown) {
      if (s.caption == "错误") errors.push_back(s);
    }
    return errors;
  }
  QString Text(const char* name) {
    return Window().findChild<QLineEdit*>(QString::fromUtf8(name))->text();
  }
  static mode_t Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
  }
};

// Files that exist but give an I/O error on reading (links to a file that
// does): the run uses defaults and an empty list, says so once per file,
// and writes neither file, though the start writes settings.
TEST_F(DamagedFilesTest, FilesThatCannotBeReadAreNamedOnceAndLeftAlone) {
  for (const char* name : {"lvdlq.ini", "zxg.data"}) {
    fs::create_symlink("/proc/self/mem", ProgramDir() / name);
  }
  StartProgram({.realHttp = false});

  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(errors[0].text.contains("“lvdlq.ini”")) << errors[0].text.toStdString();
  EXPECT_TRUE(errors[1].text.contains("“zxg.data”")) << errors[1].text.toStdString();
  EXPECT_TRUE(errors[0].text.contains("不会改写"));
  for (const char* name : {"lvdlq.ini", "zxg.data"}) {
    EXPECT_EQ(fs::read_symlink(ProgramDir() / name), "/proc/self/mem") << name;
  }
  // The fee defaults are in the controls, though the file got none of them.
  EXPECT_EQ(Text("编辑框佣金"), "3.0");
  EXPECT_EQ(Text("编辑框印花税"), "1.0");
  EXPECT_EQ(app_->watchList->List().Size(), 0u);
  // A change of the list is not saved over the file either.
  EXPECT_FALSE(app_->watchList->SaveWatchList());
  EXPECT_EQ(fs::read_symlink(ProgramDir() / "zxg.data"), "/proc/self/mem");
  EXPECT_EQ(Errors().size(), 2u) << "told once";
}

// Named pipes where the settings and the watch list should be: the start
// does not wait for a writer, and the pipes stay pipes.
TEST_F(DamagedFilesTest, NamedPipesReadAsAbsentAtOnce) {
  ASSERT_EQ(::mkfifo((ProgramDir() / "lvdlq.ini").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((ProgramDir() / "pipe").c_str(), 0644), 0);
  fs::create_symlink("pipe", ProgramDir() / "zxg.data");
  std::atomic<bool> started{false};
  std::thread watchdog([&] {
    // Should the start block in an open, a writer releases it.
    for (int i = 0; i < 100 && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (started) return;
    for (const char* name : {"lvdlq.ini", "pipe"}) {
      const int fd = ::open((ProgramDir() / name).c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
  });
  const auto begin = std::chrono::steady_clock::now();
  StartProgram({.realHttp = false});
  started = true;
  watchdog.join();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(4));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(ProgramDir() / "lvdlq.ini")));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(ProgramDir() / "pipe")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(ProgramDir() / "zxg.data")));
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Text("编辑框佣金"), "3.0");
}

// A fresh directory: the files that hold a password are the owner's alone;
// debris of a save killed in an earlier run is gone after the start.
TEST_F(DamagedFilesTest, FreshFilesAndDebrisOfAnInterruptedSave) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const fs::path debris = ProgramDir() / (".zxg.data.qv-" + std::to_string(gone) + "-7.tmp");
  ASSERT_TRUE(WriteFileAtomic(debris, "sh600000|浦发银行"));
  StartProgram({.realHttp = false});
  EXPECT_FALSE(fs::exists(debris));
  EXPECT_EQ(Mode(ProgramDir() / "lvdlq.ini"), 0600u);
  EXPECT_EQ(Mode(ProgramDir() / "jsb.data"), 0600u);
  for (const auto& e : fs::directory_iterator(ProgramDir())) {
    EXPECT_FALSE(detail::IsTempFileName(e.path().filename().string())) << e.path();
  }
}

}  // namespace
}  // namespace qv::test
