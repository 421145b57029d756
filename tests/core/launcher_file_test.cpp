// The launcher file "desktop.data": which lines load, the saved bytes, and a
// file that is missing or is a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/file_io.h"
#include "launcher/launcher_file.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const LauncherList& list) {
  std::vector<std::string> out;
  for (const LauncherEntry& e : list) out.push_back(e.Caption + "=" + e.Path);
  return out;
}

struct ParseCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> expected;
};

TEST(LauncherFileParseTest, OnlyLinesOfTwoNonEmptyPartsLoad) {
  const std::string barTrail = "\x81\x7c";  // a GBK character whose second byte is "|"
  const std::vector<ParseCase> cases = {
      {"0 bytes", "", {}},
      {"two lines, CR LF", "calc|/usr/bin/calc\r\nnotepad|/opt/Note Pad/notepad.exe",
       {"calc=/usr/bin/calc", "notepad=/opt/Note Pad/notepad.exe"}},
      {"LF only and a final break", "a|/x/A\nb|/x/B\n", {"a=/x/A", "b=/x/B"}},
      {"blank lines", "\r\n\r\na|/x/a\r\n\r\n\r\n", {"a=/x/a"}},
      {"three parts", "a|b|c\r\nd|/x/d", {"d=/x/d"}},
      {"empty caption", "|/x/a\r\nd|/x/d", {"d=/x/d"}},
      {"empty path", "a|\r\nd|/x/d", {"d=/x/d"}},
      {"no separator", "just text\r\nd|/x/d", {"d=/x/d"}},
      {"both empty", "|\r\nd|/x/d", {"d=/x/d"}},
      {"case kept", "My Tool|/Opt/Tools/Foo.EXE", {"My Tool=/Opt/Tools/Foo.EXE"}},
      {"Chinese in GB18030", EncodeGb18030("交易软件|/opt/券商/交易.exe"),
       {"交易软件=/opt/券商/交易.exe"}},
      {"bar inside a double-byte character", "a" + barTrail + "b|/x/y",
       {"a" + DecodeGb18030(barTrail) + "b=/x/y"}},
      {"duplicates kept", "a|/x/a\r\na|/x/a", {"a=/x/a", "a=/x/a"}},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(Lines(ParseLauncherFile(c.bytes)), c.expected) << c.what;
  }
}

TEST(LauncherFileParseTest, BytesThatAreNotGbkKeepTheirLine) {
  const LauncherList list = ParseLauncherFile(std::string("a\x80|/x/\xff" "b\r\nc|/x/c"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Caption.substr(0, 1), "a");
  EXPECT_NE(list[0].Path.find("b"), std::string::npos);
  EXPECT_EQ(list[1], (LauncherEntry{"c", "/x/c"}));
}

TEST(LauncherFileParseTest, TenThousandLinesLoadInOrder) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "p" + std::to_string(i) + "|/bin/p" + std::to_string(i) + "\r\n";
  const LauncherList list = ParseLauncherFile(text);
  ASSERT_EQ(list.size(), 10000u);
  EXPECT_EQ(list.back(), (LauncherEntry{"p9999", "/bin/p9999"}));
}

class LauncherFileTest : public ::testing::Test {
 protected:
  test::TempDir tmp_{"qv-launcher-file"};
  const fs::path& dir_ = tmp_.path();
  const fs::path file_ = dir_ / "desktop.data";
};

TEST_F(LauncherFileTest, SavesGb18030LinesJoinedByCrLfAndLoadsThemBack) {
  const LauncherList list = {{"calc", "/usr/bin/calc"}, {"交易", "/opt/券商/Trade.exe"}};
  ASSERT_TRUE(SaveLauncherFile(file_, list));
  EXPECT_EQ(*ReadFileBytes(file_), EncodeGb18030("calc|/usr/bin/calc\r\n交易|/opt/券商/Trade.exe"));
  EXPECT_EQ(LoadLauncherFile(file_), list);
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  ASSERT_TRUE(SaveLauncherFile(file_, {}));
  EXPECT_EQ(*ReadFileBytes(file_), "");
}

TEST_F(LauncherFileTest, MissingFileOrFolderLoadsNothingAndCreatesNothing) {
  EXPECT_TRUE(LoadLauncherFile(file_).empty());
  EXPECT_FALSE(fs::exists(file_));
  fs::create_directory(file_);
  EXPECT_TRUE(LoadLauncherFile(file_).empty());
}

}  // namespace
}  // namespace qv
