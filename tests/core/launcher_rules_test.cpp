// Adding files to the launcher: programs by extension or execute bit,
// shortcuts to their targets, the warnings; moves and storable captions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "launcher/launcher_rules.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNotProgram =
    "\r\n只能将可执行文件加入到我的软件集[后缀名必须为exe或者com或者bat的文件]";
constexpr const char* kDuplicate = "\r\n此文件已经添加到了我的软件集，请不要重复添加";

class LauncherAddTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name, bool executable) {
    const fs::path p = dir_ / name;
    std::ofstream(p) << "x";
    fs::permissions(p, executable ? fs::perms(0755) : fs::perms(0644));
    return p.string();
  }

  LauncherAddition Add(const LauncherList& list, const std::string& path) {
    return DecideLauncherAddition(list, path, [this](const std::string& s) {
      auto it = targets_.find(s);
      return it == targets_.end() ? std::string() : it->second;
    });
  }

  test::TempDir tmp_{"qv-launcher-rules"};
  const fs::path& dir_ = tmp_.path();
  std::map<std::string, std::string> targets_;
};

TEST_F(LauncherAddTest, ProgramsJoinUnderTheirLowerCaseNameWithTheirPathAsGiven) {
  struct Case {
    const char* what;
    std::string path;
    LauncherEntry expected;
  };
  const std::string tool = File("Run Me", true);
  const std::string script = File("Trade.Sh", true);
  const std::vector<Case> cases = {
      {"upper-case extension, no execute bit", File("Setup.EXE", false), {"setup", ""}},
      {"com", File("OLD.com", false), {"old", ""}},
      {"bat, Chinese name", File("启动券商.Bat", false), {"启动券商", ""}},
      {"execute bit, no extension", tool, {"run me", ""}},
      {"execute bit, other extension", script, {"trade", ""}},
  };
  for (const Case& c : cases) {
    const LauncherAddition a = Add({}, c.path);
    ASSERT_TRUE(a.entry) << c.what << ": " << a.warning;
    EXPECT_EQ(a.entry->Caption, c.expected.Caption) << c.what;
    EXPECT_EQ(a.entry->Path, c.path) << c.what;
  }
}

TEST_F(LauncherAddTest, OtherFilesAreRefusedWithTheirPath) {
  fs::create_directory(dir_ / "folder");
  fs::create_symlink(dir_ / "gone", dir_ / "broken");
  const std::vector<std::string> refused = {
      File("notes.txt", false),
      File("README", false),
      (dir_ / "folder").string(),  // a folder has execute bits
      (dir_ / "broken").string(),
      (dir_ / "missing").string(),
  };
  for (const std::string& path : refused) {
    const LauncherAddition a = Add({}, path);
    EXPECT_FALSE(a.entry) << path;
    EXPECT_EQ(a.warning, "你选择的文件是：" + path + kNotProgram);
  }
}

TEST_F(LauncherAddTest, ShortcutGivesItsNameToItsTargetAndTheTargetIsThenADuplicate) {
  const std::string target = File("Foo.exe", false);
  const std::string shortcut = File("My Foo.lnk", false);
  const std::string entry = File("Foo Editor.desktop", false);
  targets_[shortcut] = target;
  targets_[entry] = target;

  const LauncherAddition a = Add({}, shortcut);
  ASSERT_TRUE(a.entry) << a.warning;
  EXPECT_EQ(*a.entry, (LauncherEntry{"my foo", target}));

  const LauncherList list = {*a.entry};
  for (const std::string& again : {target, entry}) {
    const LauncherAddition b = Add(list, again);
    EXPECT_FALSE(b.entry) << again;
    EXPECT_EQ(b.warning, "你选择的文件是：" + target + kDuplicate);
  }
  // Duplicates compare the exact path: another case is another file.
  const std::string upper = File("FOO.exe", false);
  EXPECT_TRUE(Add(list, upper).entry);
}

TEST_F(LauncherAddTest, ShortcutWithoutTargetOrToANonProgramIsRefused) {
  const std::string noExec = File("Broken.desktop", false);
  const std::string toText = File("Readme.lnk", false);
  targets_[toText] = File("readme.txt", false);
  LauncherAddition a = Add({}, noExec);
  EXPECT_FALSE(a.entry);
  EXPECT_EQ(a.warning, "你选择的文件是：" + noExec + kNotProgram);
  a = Add({}, toText);
  EXPECT_FALSE(a.entry);
  EXPECT_EQ(a.warning, "你选择的文件是：" + targets_[toText] + kNotProgram);
}

TEST(LauncherRulesTest, NamesFoldersAndCaptions) {
  EXPECT_EQ(LauncherCaptionOf("/opt/my.tools/Foo.Bar.EXE"), "foo.bar");
  EXPECT_EQ(LauncherCaptionOf("/opt/my.tools/Foo"), "foo");
  EXPECT_EQ(LauncherFolderOf("/opt/Tools/Foo.exe"), "/opt/Tools/");
  EXPECT_EQ(LauncherFolderOf("Foo.exe"), "");
  EXPECT_EQ(LauncherKindOf("/opt/a.b/foo"), LauncherFileKind::Other);
  EXPECT_EQ(LauncherKindOf("/x/A.DESKTOP"), LauncherFileKind::Shortcut);

  for (const char* bad : {"", "a|b", "a\nb", "a\r", "|"}) EXPECT_FALSE(IsStorableCaption(bad)) << bad;
  for (const char* good : {"a", " ", "交易 软件"}) EXPECT_TRUE(IsStorableCaption(good)) << good;
}

TEST(LauncherRulesTest, MovesSwapWithTheNeighbourAndStopAtTheEnds) {
  const LauncherList start = {{"a", "/a"}, {"b", "/b"}, {"c", "/c"}};
  LauncherList list = start;
  EXPECT_EQ(MoveLauncherEntry(list, 0, -1), std::nullopt);
  EXPECT_EQ(MoveLauncherEntry(list, 2, +1), std::nullopt);
  EXPECT_EQ(MoveLauncherEntry(list, 3, -1), std::nullopt);
  EXPECT_EQ(list, start);

  EXPECT_EQ(MoveLauncherEntry(list, 1, +1), 2u);
  EXPECT_EQ(list, (LauncherList{{"a", "/a"}, {"c", "/c"}, {"b", "/b"}}));
  EXPECT_EQ(MoveLauncherEntry(list, 2, -1), 1u);
  EXPECT_EQ(list, start);
}

}  // namespace
}  // namespace qv
