// Loading "dm.data", the built-in default file, the validity rule of a
// downloaded directory, and the swap of the process-wide directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/encoding.h"
#include "common/file_io.h"
#include "market/directory.h"
#include "market/directory_data.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class DirectoryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.path();
    path_ = dir_ / "dm.data";
  }

  void Write(const std::string& bytes) {
    std::ofstream out(path_, std::ios::binary);
    out << bytes;
  }

  test::TempDir temp_{"qv-directory"};
  fs::path dir_;
  fs::path path_;
};

TEST_F(DirectoryFileTest, LoadsEntriesAndKeepsEachLineAsItsItem) {
  Write(EncodeGb18030(
      "深发展A|sfza|sz000001\r\n"
      "\r\n"                           // blank line
      "万科A|wka|sz000002\r\n"
      "ST国农|STgn\r\n"                // two fields: empty code
      "|x|sz000003\r\n"                // empty name
      "单字段\r\n"                     // one field
      "尾随|\r\n"                      // "|" at the end adds no field
      "多|d|sz000005|备注|五|六|七\r\n"  // more fields: the first three count
      "  |kg|sz000006\r\n"             // a blank name is not empty
      "*ST中华A|STzha|sz000017"));      // last line without a line break
  DirectorySnapshot directory = LoadDirectory(path_);
  const std::vector<DirectoryEntry> expected = {
      {"深发展A", "sfza", "sz000001"}, {"万科A", "wka", "sz000002"},
      {"ST国农", "STgn", ""},          {"多", "d", "sz000005"},
      {"  ", "kg", "sz000006"},        {"*ST中华A", "STzha", "sz000017"},
  };
  EXPECT_EQ(directory->entries(), expected);
  const std::vector<std::string> items = {
      "深发展A|sfza|sz000001", "万科A|wka|sz000002",   "ST国农|STgn",
      "多|d|sz000005|备注|五|六|七", "  |kg|sz000006", "*ST中华A|STzha|sz000017",
  };
  ASSERT_EQ(directory->size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(directory->item(i), items[i]);
}

TEST_F(DirectoryFileTest, PipeTrailByteOfAGbkCharacterIsNoSeparator) {
  // 億 is 0x83 0x7C in GBK: its second byte is "|".
  const std::string bytes = EncodeGb18030("億科|yk|sz000009\r\n億|y");
  ASSERT_EQ(bytes.substr(0, 2), "\x83|");
  Write(bytes);
  DirectorySnapshot directory = LoadDirectory(path_);
  const std::vector<DirectoryEntry> expected = {{"億科", "yk", "sz000009"}, {"億", "y", ""}};
  EXPECT_EQ(directory->entries(), expected);
}

TEST_F(DirectoryFileTest, LfOnlyLinesAndNonGbkBytesLoad) {
  // 0xFF and 0x80 are no GBK bytes; a lead byte before "|" takes it as its
  // second byte, so that line has two fields.
  Write("\xff\x80|bad|sz000001\nok|ok|sz000002\n\xb7|x|sz000003\n\n");
  DirectorySnapshot directory = LoadDirectory(path_);
  ASSERT_EQ(directory->size(), 3u);
  EXPECT_EQ(directory->entries()[0].name, "\xEF\xBF\xBD\xEF\xBF\xBD");  // two U+FFFD
  EXPECT_EQ(directory->entries()[1], (DirectoryEntry{"ok", "ok", "sz000002"}));
  EXPECT_EQ(directory->entries()[2].abbreviation, "sz000003");
  EXPECT_EQ(directory->entries()[2].code, "");
}

TEST_F(DirectoryFileTest, MissingOrEmptyFileGivesAnEmptyDirectory) {
  DirectorySnapshot missing = LoadDirectory(path_);
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->empty());
  Write("");
  EXPECT_TRUE(LoadDirectory(path_)->empty());
  // A folder in its place cannot be read as a file.
  fs::remove(path_);
  fs::create_directory(path_);
  EXPECT_TRUE(LoadDirectory(path_)->empty());
}

TEST_F(DirectoryFileTest, HundredThousandLinesLoad) {
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "sz%06d", i);
    text += "股票" + std::to_string(i) + "|gp|" + code + "\r\n";
  }
  Write(EncodeGb18030(text));
  DirectorySnapshot directory = LoadDirectory(path_);
  ASSERT_EQ(directory->size(), 100000u);
  EXPECT_EQ(directory->entries().back(), (DirectoryEntry{"股票99999", "gp", "sz099999"}));
}

TEST_F(DirectoryFileTest, BuiltInDirectoryIsWrittenOnlyWhenNothingIsThere) {
  EXPECT_TRUE(WriteDefaultDirectoryIfMissing(path_));
  EXPECT_EQ(ReadFileBytes(path_), std::string(BuiltInDirectoryBytes()));
  EXPECT_EQ(LoadDirectory(path_)->entries(), BuiltInDirectory()->entries());

  // An existing file, even an empty one, is not rewritten.
  Write("");
  EXPECT_FALSE(WriteDefaultDirectoryIfMissing(path_));
  EXPECT_EQ(ReadFileBytes(path_), std::string());
  Write("自己的|zjd|sz000001");
  EXPECT_FALSE(WriteDefaultDirectoryIfMissing(path_));
  EXPECT_EQ(ReadFileBytes(path_), std::string("自己的|zjd|sz000001"));
}

TEST_F(DirectoryFileTest, BuiltInDirectoryWriteFailureIsReported) {
  EXPECT_FALSE(WriteDefaultDirectoryIfMissing(dir_ / "no-such-folder" / "dm.data"));
}

// Whether a download may replace the file.
TEST(DirectoryBodyTest, ValidityRule) {
  struct Case {
    std::string body;
    bool valid;
  };
  const Case cases[] = {
      {EncodeGb18030("万科A|wka|sz000002"), true},
      {EncodeGb18030("\r\n\r\n说明\r\n万科A|wka|sz000002\r\n"), true},
      {EncodeGb18030("指数|zs|sh000001|多余"), true},
      {"", false},
      {"no separator at all", false},
      {"<html><head><title>404 Not Found</title></head><body>Not Found</body></html>", false},
      // Error pages with a "|": the text rule alone would take them.
      {"<html><head><title>Page not found | Example</title></head></html>", false},
      {"<script>var a = b || c;</script>", false},
      // Entries without a well-formed StockCode.
      {"a|b", false},
      {"|x|sz000001", false},
      {"name|abbr|SZ000001", false},
      {"name|abbr|sz00001", false},
      {"name|abbr|sh6000001", false},
      // A "|" that is only the second byte of 億 is no separator.
      {EncodeGb18030("億億億"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidDirectoryBody(c.body), c.valid) << c.body;
  }
  EXPECT_TRUE(IsValidDirectoryBody(BuiltInDirectoryBytes()));
}

TEST(DirectoryStoreTest, StartsEmptyAndReplacesAsAWhole) {
  DirectoryStore store;
  ASSERT_NE(store.Current(), nullptr);
  EXPECT_TRUE(store.Current()->empty());

  DirectorySnapshot held = store.Current();
  store.Replace(BuiltInDirectory());
  EXPECT_EQ(store.Current(), BuiltInDirectory());
  EXPECT_TRUE(held->empty()) << "a snapshot taken before stays as it was";
  store.Replace(nullptr);
  EXPECT_TRUE(store.Current()->empty());
}

TEST(DirectoryStoreTest, SearchesDuringReloadsSeeOneWholeDirectory) {
  DirectoryStore store;
  const std::string small = EncodeGb18030("万科A|wka|sz000002\r\n万科B|wkb|sz200002");
  const std::size_t fullCount = SearchByCode(*BuiltInDirectory(), "").size();
  store.Replace(ParseDirectory(small));

  std::atomic<bool> stop{false};
  std::thread reloader([&] {
    for (int i = 0; i < 200; ++i) {
      store.Replace(i % 2 ? ParseDirectory(small) : ParseDirectory(BuiltInDirectoryBytes()));
    }
    stop = true;
  });
  int searches = 0;
  while (!stop || searches == 0) {
    const std::size_t found = SearchByCode(*store.Current(), "").size();
    ASSERT_TRUE(found == 2 || found == fullCount) << found;
    ++searches;
  }
  reloader.join();
}

}  // namespace
}  // namespace qv
