// The updater's work on a program directory: the archive checked again,
// unpacked safely, put in place by rename, the user's data left alone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "common/file_io.h"
#include "common/settings.h"
#include "fakes/update_test_key.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "update/archive_install.h"
#include "update/archive_pack.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Kind = PackEntry::Kind;

// A tar header whose size field (GNU base-256) declares `size` bytes, with
// no data after it.
std::string TarWithDeclaredSize(const std::string& name, std::uint64_t size) {
  char h[512] = {};
  std::memcpy(h, name.data(), name.size());
  std::memcpy(h + 100, "0000644", 7);
  std::memcpy(h + 108, "0000000", 7);
  std::memcpy(h + 116, "0000000", 7);
  h[124] = static_cast<char>(0x80);
  for (int i = 0; i < 8; ++i) h[135 - i] = static_cast<char>((size >> (8 * i)) & 0xff);
  std::memcpy(h + 136, "00000000000", 11);
  h[156] = '0';
  std::memcpy(h + 257, "ustar  ", 8);
  std::memset(h + 148, ' ', 8);
  unsigned sum = 0;
  for (unsigned char c : h) sum += c;
  std::snprintf(h + 148, 8, "%06o", sum);
  return std::string(h, sizeof h) + std::string(1024, '\0');
}

class UpdateInstallTest : public ::testing::Test {
 protected:
  fs::path Pack(const std::vector<PackEntry>& entries, const char* name = "u.tar.gz") {
    const fs::path p = work_ / name;
    EXPECT_TRUE(WriteTarGz(p, entries));
    return p;
  }
  bool Unpack(const fs::path& archive, InstallLimits limits = {}) {
    fs::remove_all(staging_);
    fs::create_directories(staging_);
    return UnpackArchive(archive, staging_, limits);
  }
  // Everything below `work_` apart from the staging folder and the archives.
  std::vector<std::string> Outside() {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(work_)) {
      const std::string rel = fs::relative(e.path(), work_).string();
      if (rel.rfind("staging", 0) == 0 || e.path().extension() == ".gz" || e.path().extension() == ".tar") continue;
      names.push_back(rel);
    }
    return names;
  }

  test::TempDir dir_{"qv-install"};
  fs::path work_ = dir_ / "w";
  fs::path staging_ = work_ / "staging" / "in";
};

TEST_F(UpdateInstallTest, UnpacksFilesAndFolders) {
  fs::create_directories(work_);
  ASSERT_TRUE(Unpack(Pack({{"quorvane", "new program", Kind::File, "", 0755},
                           {"lib/", "", Kind::Directory},
                           {"./lib/a.so", "lib bytes"}})));
  EXPECT_EQ(ReadFileBytes(staging_ / "quorvane"), "new program");
  EXPECT_EQ(ReadFileBytes(staging_ / "lib" / "a.so"), "lib bytes");
  EXPECT_TRUE((fs::status(staging_ / "quorvane").permissions() & fs::perms::owner_exec) != fs::perms::none);
  // A folder stored without its x bits (lib/ is 0644 here) can still be
  // entered and emptied by its owner.
  EXPECT_EQ(fs::status(staging_ / "lib").permissions() & fs::perms::owner_all, fs::perms::owner_all);
}

TEST_F(UpdateInstallTest, RefusesWhatWouldLeaveTheFolderOrFloodIt) {
  fs::create_directories(work_);
  struct Case {
    const char* what;
    std::vector<PackEntry> entries;
  } cases[] = {
      {"dot-dot", {{"ok", "x"}, {"../../x", "evil"}}},
      {"dot-dot inside", {{"a/../../x", "evil"}}},
      {"absolute path", {{(work_ / "x").string(), "evil"}}},
      {"backslash", {{"..\\x", "evil"}}},
      {"symbolic link out", {{"link", "", Kind::Symlink, "/etc"}, {"link/x", "evil"}}},
      {"symbolic link", {{"link", "", Kind::Symlink, "quorvane"}}},
      {"hard link", {{"a", "x"}, {"b", "", Kind::Hardlink, "/etc/passwd"}}},
      {"nothing at all", {}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Unpack(Pack(c.entries))) << c.what;
    EXPECT_EQ(Outside(), std::vector<std::string>{}) << c.what;
  }
  EXPECT_FALSE(fs::exists("/etc/x"));
}

TEST_F(UpdateInstallTest, RefusesTooManyFilesAndHugeDeclaredSizes) {
  fs::create_directories(work_);
  std::vector<PackEntry> many;
  for (int i = 0; i < 100000; ++i) many.push_back({"f" + std::to_string(i), ""});
  EXPECT_FALSE(Unpack(Pack(many)));

  const fs::path huge = work_ / "huge.tar";
  ASSERT_TRUE(WriteFileAtomic(huge, TarWithDeclaredSize("big.bin", 10ull << 30)));
  EXPECT_FALSE(Unpack(huge));
  EXPECT_FALSE(fs::exists(staging_ / "big.bin") && fs::file_size(staging_ / "big.bin") > (1u << 20));
}

class PendingInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"lvdlq.ini", "zxg.data", "dm.data", "desktop.data", "jsb.data", "xgzs.data"}) {
      if (std::string(f) != "lvdlq.ini") {
        ASSERT_TRUE(WriteFileAtomic(dir_ / f, std::string("user ") + f));
      }
    }
    ASSERT_TRUE(WriteFileAtomic(dir_ / "quorvane", "old program"));
    ASSERT_TRUE(WriteFileAtomic(dir_ / "help.txt", "old help"));
  }
  // Notes a downloaded archive as the program does, signed for `version`.
  void Downloaded(const std::vector<PackEntry>& entries, const std::string& version = "20150501") {
    ASSERT_TRUE(WriteTarGz(dir_ / kName, entries));
    const auto digest = DigestFile(dir_ / kName);
    UpdateManifest m{version, kName, digest->size, digest->sha256};
    const std::string text = FormatManifest(m);
    ASSERT_TRUE(WriteFileAtomic(dir_ / kManifestFileName, text));
    ASSERT_TRUE(WriteFileAtomic(dir_ / kSignatureFileName, SignHex(TestUpdatePrivateKey(), text)));
    Settings s = Settings::InDirectory(dir_.path());
    s.Write("通用部分", "远程版本号", version);
    s.Write("通用部分", "更新压缩文件", kName);
    s.Write("通用部分", "判断", "2");
  }
  InstallResult Install() {
    return InstallPendingUpdate(dir_.path(), "20150403", PublicKeyOf(TestUpdatePrivateKey()));
  }
  std::string Bytes(const char* name) { return ReadFileBytes(dir_ / name).value_or("<missing>"); }
  void ExpectUserDataUntouched() {
    for (const char* f : {"zxg.data", "dm.data", "desktop.data", "jsb.data", "xgzs.data"}) {
      EXPECT_EQ(Bytes(f), std::string("user ") + f);
    }
  }
  void ExpectHandOverOver() {
    for (const char* f : {kName, kManifestFileName, kSignatureFileName, kStagingFolderName, kBackupFolderName}) {
      EXPECT_FALSE(fs::exists(dir_ / f)) << f;
    }
    EXPECT_EQ(Settings::InDirectory(dir_.path()).Read("通用部分", "判断"), "");
  }

  static constexpr const char* kName = "quorvane-20150501.tar.gz";
  test::TempDir dir_{"qv-pending"};
  const std::vector<PackEntry> release_ = {{"quorvane", "new program", Kind::File, "", 0755},
                                           {"help.txt", "new help"},
                                           {"zxg.data", "the maker's watch list"},
                                           {"plugins/", "", Kind::Directory},
                                           {"plugins/p.so", "plugin"}};
};

TEST_F(PendingInstallTest, InstallsTheNewProgramAndLeavesTheUserDataAlone) {
  Downloaded(release_);
  EXPECT_EQ(Install(), InstallResult::Installed);
  EXPECT_EQ(Bytes("quorvane"), "new program");
  EXPECT_EQ(Bytes("help.txt"), "new help");
  EXPECT_EQ(ReadFileBytes(dir_ / "plugins" / "p.so"), "plugin");
  ExpectUserDataUntouched();
  ExpectHandOverOver();
}

TEST_F(PendingInstallTest, RefusedArchivesKeepTheOldProgram) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"unsigned", [&] { fs::remove(dir_ / kSignatureFileName); }},
      {"tampered", [&] {
         std::string bytes = Bytes(kName);
         bytes[bytes.size() / 2] ^= 1;
         ASSERT_TRUE(WriteFileAtomic(dir_ / kName, bytes));
       }},
      {"replayed older", [&] { Downloaded(release_, "20150301"); }},
      {"unsafe inside", [&] { Downloaded({{"quorvane", "new"}, {"../escape", "x"}}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Downloaded(release_);
    c.spoil();
    EXPECT_EQ(Install(), InstallResult::Refused);
    EXPECT_EQ(Bytes("quorvane"), "old program");
    EXPECT_EQ(Bytes("help.txt"), "old help");
    EXPECT_FALSE(fs::exists(dir_.path().parent_path() / "escape"));
    ExpectUserDataUntouched();
    ExpectHandOverOver();
  }
}

// A file that cannot be moved half-way through the install: the files
// already replaced go back, and the old program stays whole. Run as a plain
// user, for whom an old folder without write access cannot be moved away.
TEST_F(PendingInstallTest, AFailedReplaceRestoresTheOldFiles) {
  Downloaded(release_);
  // Replaced in name order: help.txt, then plugins, which cannot move.
  ASSERT_TRUE(fs::create_directory(dir_ / "plugins"));
  ASSERT_TRUE(WriteFileAtomic(dir_ / "plugins" / "p.so", "old plugin"));
  if (::geteuid() == 0) {
    for (const auto& e : fs::recursive_directory_iterator(dir_.path())) {
      ASSERT_EQ(::lchown(e.path().c_str(), test::kNobody, test::kNobody), 0) << e.path();
    }
  }
  test::LetUnprivilegedWrite(dir_.path());
  ASSERT_EQ(::chmod((dir_ / "plugins").c_str(), 0555), 0);
  const int rc = test::RunUnprivileged([&] { return Install() == InstallResult::Failed ? 0 : 1; });
  ::chmod((dir_ / "plugins").c_str(), 0755);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Bytes("quorvane"), "old program");
  EXPECT_EQ(Bytes("help.txt"), "old help");
  EXPECT_EQ(ReadFileBytes(dir_ / "plugins" / "p.so"), "old plugin");
  ExpectUserDataUntouched();
  ExpectHandOverOver();
}

TEST_F(PendingInstallTest, WithoutTheHandOverNothingIsDone) {
  Downloaded(release_);
  Settings::InDirectory(dir_.path()).Write("通用部分", "判断", "");
  EXPECT_EQ(Install(), InstallResult::NothingPending);
  EXPECT_EQ(Bytes("quorvane"), "old program");
  EXPECT_TRUE(fs::exists(dir_ / kName));
}

}  // namespace
}  // namespace qv
