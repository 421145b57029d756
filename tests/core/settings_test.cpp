#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "common/settings.h"
#include "common/encoding.h"
#include "common/file_io.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.path();
    file_ = dir_ / kSettingsFileName;
  }
  void Put(std::string_view utf8) { ASSERT_TRUE(WriteFileAtomic(file_, EncodeGb18030(utf8))); }
  std::string Content() { return DecodeGb18030(ReadFileBytes(file_).value_or("<missing>")); }

  test::TempDir temp_{"qv-settings"};
  fs::path dir_, file_;
};

TEST_F(SettingsFile, MissingFileGivesDefaults) {
  EXPECT_EQ(ReadSetting(file_, "main", "佣金率", "3.0"), "3.0");
  EXPECT_EQ(ReadSetting(file_, "main", "佣金率"), "");
  EXPECT_FALSE(fs::exists(file_));
  fs::create_directory(file_);  // a folder where the file should be
  EXPECT_EQ(ReadSetting(file_, "main", "佣金率", "3.0"), "3.0");
  EXPECT_FALSE(WriteSetting(file_, "main", "佣金率", "1"));
}

// An existing file that cannot be read is never replaced: the run works on
// defaults in memory, with its own writes, and the file keeps every key
// and its mode.
TEST_F(SettingsFile, UnreadableFileKeepsItsContentAndTheRunUsesDefaultsInMemory) {
  const std::string stored = EncodeGb18030(
      "[hosts]\r\nquote=127.0.0.1:1\r\n[main]\r\n佣金率=2.5\r\n发送email=a@b.cn\r\n");
  ASSERT_TRUE(WriteFileAtomic(file_, stored));
  ASSERT_EQ(::chmod(file_.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(file_.c_str(), 0), 0);
  ::chmod(dir_.c_str(), 0777);
  test::LetUnprivilegedWrite(dir_);
  const int rc = test::RunUnprivileged([&] {
    if (ReadSetting(file_, "main", "佣金率", "3.0") != "3.0") return 1;
    if (WriteSetting(file_, "main", "佣金率", "3.0")) return 2;  // not written
    if (WriteSetting(file_, "alter", "gpdm1", "sh600000")) return 3;
    if (ReadSetting(file_, "alter", "gpdm1") != "sh600000") return 4;  // kept for the run
    if (Settings(file_).Host(kHostQuote) != DefaultHost(kHostQuote)) return 5;
    if (TakeUnreadableFiles() != std::vector<fs::path>{file_}) return 6;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  struct stat st {};
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0u);
  ::chmod(file_.c_str(), 0600);
  EXPECT_EQ(ReadFileBytes(file_), stored);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(SettingsFile, NewFileIsTheOwnersAloneAndAnExistingOneKeepsItsMode) {
  ASSERT_TRUE(WriteSetting(file_, "main", "密码", "x"));
  struct stat st {};
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::chmod(file_.c_str(), 0640), 0);
  ASSERT_TRUE(WriteSetting(file_, "main", "密码", "y"));
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SettingsFile, FirstWritesCreateSectionsInOrder) {
  ASSERT_TRUE(WriteSetting(file_, "通用部分", "运行次数", ""));
  ASSERT_TRUE(WriteSetting(file_, "main", "印花税率", "1.0"));
  ASSERT_TRUE(WriteSetting(file_, "main", "佣金率", "3.0"));
  ASSERT_TRUE(WriteSetting(file_, "main", "其他费用", "0.00"));
  EXPECT_EQ(*ReadFileBytes(file_),
            EncodeGb18030("[通用部分]\r\n运行次数=\r\n[main]\r\n印花税率=1.0\r\n佣金率=3.0\r\n"
                          "其他费用=0.00\r\n"));
  EXPECT_EQ(ReadSetting(file_, "main", "佣金率", "x"), "3.0");
  EXPECT_EQ(ReadSetting(file_, "通用部分", "运行次数", "x"), "");  // present but empty
}

TEST_F(SettingsFile, ReadsOddFiles) {
  struct Case {
    const char* content;
    const char* section;
    const char* key;
    const char* want;
  } cases[] = {
      {"", "main", "k", "def"},
      {"[main]\r\nk=1", "main", "k", "1"},                        // no final line break
      {"[main]\nk=1\n", "main", "k", "1"},                         // LF only
      {"[main]\r\nk=1\r\nk=2\r\n", "main", "k", "1"},              // duplicate key: first
      {"[main]\r\nk=1\r\n[main]\r\nk=2\r\n", "main", "k", "1"},    // duplicate section
      {"[main]\r\nj=1\r\n[main]\r\nk=2\r\n", "main", "k", "def"},  // only the first section
      {"[MAIN]\r\n K = v w \r\n", "main", "k", "v w"},             // ASCII case, blanks
      {"[alter]\r\nbjf1=≥\r\n", "alter", "bjf1", "≥"},
      {"[main]\r\n;k=1\r\ngarbage\r\n", "main", "k", "def"},
      {"k=1\r\n[main]\r\n", "main", "k", "def"},  // key before any section
      {"[hosts]\r\nquote=a=b\r\n", "hosts", "quote", "a=b"},
  };
  for (const Case& c : cases) {
    Put(c.content);
    EXPECT_EQ(ReadSetting(file_, c.section, c.key, "def"), c.want) << c.content;
  }
}

TEST_F(SettingsFile, WritesKeepEveryOtherLineByteForByte) {
  // A non-GBK byte pair, a comment, blank lines and an unknown line survive.
  ASSERT_TRUE(WriteFileAtomic(
      file_, "; note\r\n[main]\r\nbad=\xff\xfe\r\n\r\n" +
                 EncodeGb18030("佣金率=2.5\r\nodd line\r\n\r\n[alter]\r\ngpdm1=sh600000\r\n")));
  ASSERT_TRUE(WriteSetting(file_, "main", "佣金率", "3.0"));
  ASSERT_TRUE(WriteSetting(file_, "main", "其他费用", "0.00"));
  ASSERT_TRUE(WriteSetting(file_, "alter", "bjf1", "≤"));
  EXPECT_EQ(*ReadFileBytes(file_),
            "; note\r\n[main]\r\nbad=\xff\xfe\r\n\r\n" +
                EncodeGb18030("佣金率=3.0\r\nodd line\r\n其他费用=0.00\r\n\r\n[alter]\r\n"
                              "gpdm1=sh600000\r\nbjf1=≤\r\n"));
}

TEST_F(SettingsFile, WriteOfTheStoredValueLeavesTheFileAlone) {
  ASSERT_TRUE(WriteSetting(file_, "通用部分", "运行次数", ""));
  const auto inode = [this] {
    struct stat st {};
    return ::stat(file_.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto before = inode();
  ASSERT_NE(before, 0u);
  ASSERT_TRUE(WriteSetting(file_, "通用部分", "运行次数", ""));
  EXPECT_EQ(inode(), before);  // not replaced
  ASSERT_TRUE(WriteSetting(file_, "通用部分", "运行次数", "1"));
  EXPECT_NE(inode(), before);
  EXPECT_EQ(ReadSetting(file_, "通用部分", "运行次数"), "1");
}

TEST_F(SettingsFile, SeveralKeysOfASectionGoInOneSave) {
  Put("[main]\r\n佣金率=2.5\r\n[alter]\r\nbjf1=≥\r\n");
  const SettingValue values[] = {{"印花税率", "1.0"}, {"佣金率", "3.0"}, {"其他费用", "0.00"}};
  ASSERT_TRUE(WriteSettings(file_, "main", values));
  EXPECT_EQ(Content(), "[main]\r\n佣金率=3.0\r\n印花税率=1.0\r\n其他费用=0.00\r\n[alter]\r\nbjf1=≥\r\n");
  ASSERT_TRUE(WriteSettings(dir_ / "new.ini", "main", values));
  EXPECT_EQ(ReadFileBytes(dir_ / "new.ini"),
            EncodeGb18030("[main]\r\n印花税率=1.0\r\n佣金率=3.0\r\n其他费用=0.00\r\n"));
}

TEST_F(SettingsFile, ValueWithLineBreakCannotAddKeys) {
  ASSERT_TRUE(WriteSetting(file_, "main", "发送email", "a@b.cn\r\n[hosts]\r\nquote=evil"));
  EXPECT_EQ(ReadSetting(file_, "hosts", "quote", "none"), "none");
}

TEST_F(SettingsFile, FailedWriteLeavesFileAndReportsFalse) {
  EXPECT_FALSE(WriteSetting(dir_ / "no-such-dir" / kSettingsFileName, "main", "k", "v"));
  ASSERT_TRUE(WriteSetting(file_, "main", "佣金率", "3.0"));
  // A folder where its owner can make no file, so the save's temporary
  // file cannot be made; checked as a plain user (root ignores the mode).
  test::LetUnprivilegedWrite(dir_);
  ASSERT_EQ(::chmod(file_.c_str(), 0666), 0);
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  const int rc = test::RunUnprivileged([&] {
    if (ReadSetting(file_, "main", "佣金率") != "3.0") return 1;
    return WriteSetting(file_, "main", "佣金率", "9") ? 2 : 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(ReadSetting(file_, "main", "佣金率"), "3.0");
  fs::permissions(dir_, fs::perms::owner_all);
}

TEST_F(SettingsFile, HostsFallBackToBuiltInDefaults) {
  Settings settings = Settings::InDirectory(dir_);
  EXPECT_EQ(settings.Host(kHostQuote), DefaultHost(kHostQuote));
  for (const char* key : {kHostQuote, kHostUpdate, kHostSite, kHostForum, kHostDownload, kHostSina,
                          kHostSohu, kHostNetEase, kHostHexun, kHostEastMoney, kHostJrj, kHostNews,
                          kHostComment, kHostNewsFeed, kHostChart}) {
    EXPECT_FALSE(DefaultHost(key).empty()) << key;
  }
  EXPECT_EQ(DefaultHost("no-such-service"), "");
  Put("[hosts]\r\nquote=127.0.0.1:8123\r\nupdate=evil.example/x?\r\n");
  EXPECT_EQ(settings.Host(kHostQuote), "127.0.0.1:8123");
  EXPECT_EQ(settings.Host(kHostUpdate), DefaultHost(kHostUpdate));  // not a host: ignored
  EXPECT_EQ(Content(), "[hosts]\r\nquote=127.0.0.1:8123\r\nupdate=evil.example/x?\r\n");
}

}  // namespace
}  // namespace qv
