// The watch-list file "zxg.data": format, splitting, bad input, safe saving.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "common/encoding.h"
#include "common/file_io.h"
#include "watchlist/watch_list_file.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

WatchEntry Entry(std::string code, std::string name, std::string price, std::string shares,
                 std::string reason) {
  WatchEntry e;
  e.Code = std::move(code);
  e.Name = std::move(name);
  e.EntryPrice = std::move(price);
  e.ShareCount = std::move(shares);
  e.BuyReason = std::move(reason);
  return e;
}

// The stored fields of each entry, as one text per entry.
std::vector<std::string> Stored(const std::vector<WatchEntry>& entries) {
  std::vector<std::string> out;
  for (const WatchEntry& e : entries) {
    out.push_back(e.Code + "/" + e.Name + "/" + e.EntryPrice + "/" + e.ShareCount + "/" +
                  e.BuyReason);
  }
  return out;
}

class WatchListFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.path();
    file_ = dir_ / "zxg.data";
  }

  void Put(const std::vector<WatchEntry>& entries) {
    WatchListChange change(list_);
    change.Entries() = entries;
  }

  test::TempDir temp_{"qv-watch-file"};
  fs::path dir_;
  fs::path file_;
  WatchList list_;
};

TEST_F(WatchListFileTest, SavesLinesJoinedByCrLfInGb18030) {
  Put({Entry("sh600000", "浦发银行", "10.5", "1000", "长期持有"),
       Entry("sh600000x", "浦发银行", "10.5", "1000", ""),
       Entry("sz000002", "万科A", "", "", "")});
  ASSERT_TRUE(SaveWatchList(file_, list_));
  EXPECT_EQ(*ReadFileBytes(file_),
            EncodeGb18030("sh600000|浦发银行|10.5|1000|长期持有\r\n"
                          "sh600000x|浦发银行|10.5|1000|\r\n"
                          "sz000002|万科A|||"));
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  WatchList loaded;
  LoadWatchList(file_, loaded);
  EXPECT_EQ(Stored(loaded.Entries()),
            (std::vector<std::string>{"sh600000/浦发银行/10.5/1000/长期持有",
                                      "sh600000x/浦发银行/10.5/1000/", "sz000002/万科A///"}));
  // Only the stored fields come back.
  EXPECT_TRUE(loaded.Entries()[0].Last.empty());
  EXPECT_TRUE(loaded.Entries()[0].Profit.empty());
}

TEST_F(WatchListFileTest, EmptyListGivesEmptyFile) {
  Put({Entry("sh600000", "浦发银行", "10.5", "1000", "x")});
  ASSERT_TRUE(SaveWatchList(file_, list_));
  Put({});
  ASSERT_TRUE(SaveWatchList(file_, list_));
  EXPECT_EQ(*ReadFileBytes(file_), "");
}

TEST_F(WatchListFileTest, ReasonWithBarLosesItsTailOnLoading) {
  Put({Entry("sh600000", "浦发银行", "10.5", "1000", "短线|止损9.5")});
  ASSERT_TRUE(SaveWatchList(file_, list_));
  EXPECT_EQ(*ReadFileBytes(file_), EncodeGb18030("sh600000|浦发银行|10.5|1000|短线|止损9.5"));
  WatchList loaded;
  LoadWatchList(file_, loaded);
  ASSERT_EQ(loaded.Size(), 1u);
  EXPECT_EQ(loaded.Entries()[0].BuyReason, "短线");
}

struct ParseCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> expected;
};

TEST(WatchListParseTest, LinesLoadAsTheRulesSay) {
  const std::string bar_trail = "\x81\x7c";  // a GBK character whose second byte is "|"
  const std::vector<ParseCase> cases = {
      {"0 bytes", "", {}},
      {"no final line break", "sh600000|a|1|2|r\r\nsz000001|b|3|4|s",
       {"sh600000/a/1/2/r", "sz000001/b/3/4/s"}},
      {"final line break", "sh600000|a|1|2|r\r\n", {"sh600000/a/1/2/r"}},
      {"LF only", "sh600000|a|1|2|r\nsz000001|b|3|4|s\n", {"sh600000/a/1/2/r", "sz000001/b/3/4/s"}},
      {"blank lines", "\r\n\r\nsh600000|a|1|2|r\r\n\r\n  \r\nsz000001|b|||\r\n",
       {"sh600000/a/1/2/r", "sz000001/b///"}},
      {"three fields skipped", "sh600000|浦发银行|10.5\r\nsz000001|b|3|4|s", {"sz000001/b/3/4/s"}},
      {"empty code skipped", "|浦发银行|10.5|1000|x\r\nsz000001|b|3|4|s", {"sz000001/b/3/4/s"}},
      {"four fields gain a reason", "sh600000|a|1|2", {"sh600000/a/1/2/"}},
      {"ending in bar", "sh600000|a|1|2|", {"sh600000/a/1/2/"}},
      {"extra fields dropped", "sh600000|a|1|2|r|more|x", {"sh600000/a/1/2/r"}},
      {"duplicates kept", "sh600000|a|1|2|r\r\nsh600000|a|1|2|r",
       {"sh600000/a/1/2/r", "sh600000/a/1/2/r"}},
      {"bar inside a double-byte character", "sh600000|" + bar_trail + "|1|2|x" + bar_trail + "y",
       {"sh600000/" + DecodeGb18030(bar_trail) + "/1/2/x" + DecodeGb18030(bar_trail) + "y"}},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(Stored(ParseWatchListFile(c.bytes)), c.expected) << c.what;
  }
}

TEST(WatchListParseTest, BytesThatAreNotGbkDoNotBreakTheLine) {
  // 0x80 and 0xFF are no GBK lead bytes; a lone lead byte ends a text.
  const std::string bytes = std::string("sh600000|\x80name\xff|1|2|r\x81\r\nsz000001|b|3|4|s");
  const std::vector<WatchEntry> entries = ParseWatchListFile(bytes);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Code, "sh600000");
  EXPECT_NE(entries[0].Name.find("name"), std::string::npos);
  EXPECT_EQ(entries[0].EntryPrice, "1");
  EXPECT_EQ(entries[0].ShareCount, "2");
  EXPECT_EQ(entries[1].Code, "sz000001");
}

TEST_F(WatchListFileTest, LoadsTwoHundredFiftyLinesWithoutLimit) {
  std::string text;
  for (int i = 0; i < 250; ++i) {
    if (i > 0) text += "\r\n";
    text += "sh" + std::to_string(600000 + i) + "|名称" + std::to_string(i) + "|10|100|";
  }
  ASSERT_TRUE(WriteFileAtomic(file_, EncodeGb18030(text)));
  LoadWatchList(file_, list_);
  ASSERT_EQ(list_.Size(), 250u);
  EXPECT_EQ(list_.Entries()[0].Code, "sh600000");
  EXPECT_EQ(list_.Entries()[249].Code, "sh600249");
  EXPECT_EQ(list_.Entries()[249].Name, "名称249");
}

TEST_F(WatchListFileTest, MissingOrUnreadableFileEmptiesTheList) {
  Put({Entry("sh600000", "a", "1", "2", "r")});
  LoadWatchList(file_, list_);
  EXPECT_EQ(list_.Size(), 0u);

  Put({Entry("sh600000", "a", "1", "2", "r")});
  fs::create_directory(file_);  // a directory where the file should be
  LoadWatchList(file_, list_);
  EXPECT_EQ(list_.Size(), 0u);
}

// A disk that fills up during the save: the write fails, the old file stays
// whole, the list in memory stays, and the next save writes it.
TEST_F(WatchListFileTest, FailedSaveKeepsTheOldFileAndIsRetriedByTheNextSave) {
  Put({Entry("sh600000", "浦发银行", "10.5", "1000", "old")});
  ASSERT_TRUE(SaveWatchList(file_, list_));
  const std::string before = *ReadFileBytes(file_);

  std::vector<WatchEntry> many;
  for (int i = 0; i < 200; ++i) {
    many.push_back(Entry("sz" + std::to_string(300000 + i), "名称", "9.99", "1000", "理由"));
  }
  Put(many);

  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = SaveWatchList(file_, list_);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(*ReadFileBytes(file_), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_EQ(list_.Size(), 200u);

  ASSERT_TRUE(SaveWatchList(file_, list_));
  WatchList loaded;
  LoadWatchList(file_, loaded);
  EXPECT_EQ(Stored(loaded.Entries()), Stored(many));
}

}  // namespace
}  // namespace qv
