// Whole-file reads and atomic saves: what a damaged or odd file beside the
// program, and a save killed at any point, leave behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using detail::SaveStep;

class FileIo : public ::testing::Test {
 protected:
  void SetUp() override { detail::ForgetUnreadableFilesForTests(); }
  void TearDown() override {
    detail::SetSaveStepHookForTests(nullptr);
    detail::ForgetUnreadableFilesForTests();
  }
  static mode_t Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
  }
  static std::string Bytes(const fs::path& p) { return ReadFileBytes(p).value_or("<none>"); }
  std::vector<std::string> Names(const fs::path& sub = {}) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / sub)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempDir temp_{"qv-file-io"};
  const fs::path dir_ = temp_.path();
};

TEST_F(FileIo, ReadGivesEveryByteOrNothing) {
  fs::create_directories(dir_ / "folder");
  std::string binary;
  for (int i = 0; i < 3 * 65536 + 7; ++i) binary.push_back(static_cast<char>(i * 31 % 256));
  binary[10] = '\0';
  for (const std::string& bytes : {std::string(), std::string("a"), binary}) {
    ASSERT_TRUE(WriteFileAtomic(dir_ / "f", bytes));
    EXPECT_EQ(ReadFileBytes(dir_ / "f"), bytes) << bytes.size();
  }
  EXPECT_EQ(ReadFile(dir_ / "missing").status, ReadStatus::Absent);
  EXPECT_EQ(ReadFile(dir_ / "missing" / "below").status, ReadStatus::Absent);
  EXPECT_EQ(ReadFile(dir_ / "folder").status, ReadStatus::Absent);
  EXPECT_EQ(ReadFile(dir_ / "f").status, ReadStatus::Read);
  EXPECT_TRUE(TakeUnreadableFiles().empty()) << "absent is no failure";
}

// A pipe, a link to one and a device read as absent at once; a save refuses
// to replace them.
TEST_F(FileIo, ReadsOfPipesAndDevicesReturnAtOnce) {
  const fs::path pipe = dir_ / "zxg.data";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  fs::create_symlink(pipe, dir_ / "link");
  fs::create_symlink("/dev/zero", dir_ / "device");
  for (const fs::path& p : {pipe, dir_ / "link", dir_ / "device"}) {
    auto read = std::async(std::launch::async, [p] { return ReadFile(p); });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Unblock the reader so that the test ends.
      const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      ADD_FAILURE() << p << " blocked";
    }
    const FileRead got = read.get();
    EXPECT_EQ(got.status, ReadStatus::Absent) << p;
    EXPECT_FALSE(WriteFileAtomic(p, "x")) << p;
  }
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "link")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"device", "link", "zxg.data"}));
}

// An existing file that cannot be read (no read right; an I/O error) is a
// failure, not an empty file: it is reported once and never overwritten.
TEST_F(FileIo, FileThatCannotBeReadIsNeverOverwritten) {
  const fs::path file = dir_ / "lvdlq.ini";
  ASSERT_TRUE(WriteFileAtomic(file, "[hosts]\r\nquote=x\r\n"));
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  ::chmod(dir_.c_str(), 0777);
  test::LetUnprivilegedWrite(dir_);
  const int rc = test::RunUnprivileged([&] {
    if (ReadFile(file).status != ReadStatus::Failed) return 1;
    if (ReadFileBytes(file)) return 2;
    if (WriteFileAtomic(file, "[main]\r\n")) return 3;
    if (TakeUnreadableFiles() != std::vector<fs::path>{file}) return 4;
    if (!TakeUnreadableFiles().empty()) return 5;  // told once
    // The folder itself is writable: other files still save.
    if (!WriteFileAtomic(dir_ / "other", "x")) return 6;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Mode(file), 0u);
  ::chmod(file.c_str(), 0600);
  EXPECT_EQ(Bytes(file), "[hosts]\r\nquote=x\r\n");

  // A regular file whose read ends in an I/O error.
  fs::create_symlink("/proc/self/mem", dir_ / "zxg.data");
  EXPECT_EQ(ReadFile(dir_ / "zxg.data").status, ReadStatus::Failed);
  EXPECT_FALSE(WriteFileAtomic(dir_ / "zxg.data", "x"));
  EXPECT_EQ(TakeUnreadableFiles(), std::vector<fs::path>{dir_ / "zxg.data"});
}

TEST_F(FileIo, SaveKeepsModeAndFollowsLinks) {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  struct Case {
    const char* what;
    mode_t before;  // 0: the file is new
    NewFileMode create;
    mode_t after;
  } cases[] = {
      {"new shared file", 0, NewFileMode::Shared, static_cast<mode_t>(0644 & ~mask)},
      {"new file with a password", 0, NewFileMode::OwnerOnly, 0600},
      {"0600 kept", 0600, NewFileMode::Shared, 0600},
      {"0640 kept", 0640, NewFileMode::OwnerOnly, 0640},
      {"0666 kept past the umask", 0666, NewFileMode::Shared, 0666},
  };
  for (const Case& c : cases) {
    const fs::path file = dir_ / "f";
    fs::remove(file);
    if (c.before) {
      ASSERT_TRUE(WriteFileAtomic(file, "old"));
      ASSERT_EQ(::chmod(file.c_str(), c.before), 0);
    }
    ASSERT_TRUE(WriteFileAtomic(file, "new", c.create)) << c.what;
    EXPECT_EQ(Mode(file), c.after) << c.what;
    EXPECT_EQ(Bytes(file), "new") << c.what;
  }

  // Links, absolute and relative, and a chain: the target is replaced with
  // its mode, the links stay.
  fs::create_directories(dir_ / "real");
  const fs::path target = dir_ / "real" / "zxg.data";
  ASSERT_TRUE(WriteFileAtomic(target, "old"));
  ::chmod(target.c_str(), 0600);
  fs::create_symlink(target, dir_ / "zxg.data");
  fs::create_symlink("real/zxg.data", dir_ / "relative");
  fs::create_symlink(dir_ / "zxg.data", dir_ / "chain");
  for (const char* name : {"zxg.data", "relative", "chain"}) {
    ASSERT_TRUE(WriteFileAtomic(dir_ / name, name));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / name))) << name;
    EXPECT_EQ(Bytes(target), name);
    EXPECT_EQ(Mode(target), 0600u) << name;
  }
  // A link whose target does not exist yet creates the target.
  fs::create_symlink("real/new.data", dir_ / "dangling");
  ASSERT_TRUE(WriteFileAtomic(dir_ / "dangling", "made", NewFileMode::OwnerOnly));
  EXPECT_EQ(Bytes(dir_ / "real" / "new.data"), "made");
  EXPECT_EQ(Mode(dir_ / "real" / "new.data"), 0600u);
  // A loop of links and a folder are refused.
  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  EXPECT_FALSE(WriteFileAtomic(dir_ / "loop-a", "x"));
  EXPECT_FALSE(WriteFileAtomic(dir_ / "real", "x"));
  EXPECT_EQ(Names("real"), (std::vector<std::string>{"new.data", "zxg.data"}))
      << "no temporary file left in the target's folder";
}

std::vector<SaveStep> g_steps;
SaveStep g_killAt = SaveStep::TempCreated;

TEST_F(FileIo, SaveSyncsTheFileThenTheFolderAfterTheRename) {
  detail::SetSaveStepHookForTests([](SaveStep step, const fs::path&) { g_steps.push_back(step); });
  g_steps.clear();
  ASSERT_TRUE(WriteFileAtomic(dir_ / "f", "x"));
  EXPECT_EQ(g_steps, (std::vector<SaveStep>{SaveStep::TempCreated, SaveStep::TempWritten,
                                            SaveStep::TempSynced, SaveStep::Renamed,
                                            SaveStep::FolderSynced}));
}

// kill -9 after each step of a save: the file is the old or the new one,
// whole, and the next start removes the temporary file.
TEST_F(FileIo, SaveKilledAtAnyStepLeavesOneWholeFileAndNoDebrisAfterTheNextStart) {
  const std::string oldBytes(10000, 'o');
  const std::string newBytes(20000, 'n');
  const fs::path file = dir_ / "zxg.data";
  fs::create_directories(dir_ / "real");
  fs::create_symlink(dir_ / "real" / "dm.data", dir_ / "dm.data");
  ASSERT_TRUE(WriteFileAtomic(dir_ / "dm.data", oldBytes));
  for (const fs::path& target : {file, dir_ / "dm.data"}) {
    for (SaveStep step : {SaveStep::TempCreated, SaveStep::TempWritten, SaveStep::TempSynced,
                          SaveStep::Renamed, SaveStep::FolderSynced}) {
      ASSERT_TRUE(WriteFileAtomic(target, oldBytes));
      g_killAt = step;
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        detail::SetSaveStepHookForTests([](SaveStep s, const fs::path&) {
          if (s == g_killAt) ::raise(SIGKILL);
        });
        WriteFileAtomic(target, newBytes);
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      const std::string now = Bytes(target);
      EXPECT_TRUE(now == (step >= SaveStep::Renamed ? newBytes : oldBytes))
          << "step " << static_cast<int>(step) << ": " << now.size() << " bytes";

      RemoveStaleTempFiles(dir_);  // the next start
      EXPECT_EQ(Names(), (std::vector<std::string>{"dm.data", "real", "zxg.data"}));
      EXPECT_EQ(Names("real"), std::vector<std::string>{"dm.data"});
    }
  }
}

TEST_F(FileIo, StartRemovesOnlyTemporaryFilesOfEndedProcesses) {
  // A pid that no process has: one of a child that has ended.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string deadName = ".zxg.data.qv-" + std::to_string(gone) + "-3.tmp";
  const std::string liveName = ".zxg.data.qv-" + std::to_string(::getppid()) + "-0.tmp";
  const std::vector<std::string> keep = {
      liveName,                        // a save under way in another process
      ".zxg.data.qv-x-1.tmp",          // not our name
      "zxg.data.qv-1-1.tmp",           // not hidden: not ours
      "notes.tmp",
  };
  for (const std::string& n : keep) ASSERT_TRUE(WriteFileAtomic(dir_ / n, "x"));
  ASSERT_TRUE(WriteFileAtomic(dir_ / deadName, "x"));
  EXPECT_TRUE(detail::IsTempFileName(deadName));
  RemoveStaleTempFiles(dir_);
  std::vector<std::string> expected = keep;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(), expected);
}

}  // namespace
}  // namespace qv
