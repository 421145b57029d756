// The two incremental searches of the code directory, the picks and the
// index pick list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "market/directory.h"
#include "market/directory_data.h"

namespace qv {
namespace {

using Items = std::vector<std::string>;

DirectorySnapshot Fixture() {
  return ParseDirectory(EncodeGb18030(
      "深发展A|sfza|sz000001\r\n"
      "万科A|wka|sz000002\r\n"
      "ST国农|STgn|sz000004\r\n"
      "*ST中华A|STzha|sz000017\r\n"
      "深天马A|stma|sz000050\r\n"
      "浦发银行|pfyh|sh600000\r\n"
      "建投能源|jtny|sz000600\r\n"
      "无缩写||sh600001|备注\r\n"
      "两段|ld"));
}

TEST(DirectorySearchTest, AbbreviationSearchLowersBothSides) {
  DirectorySnapshot d = Fixture();
  EXPECT_EQ(SearchByAbbreviation(*d, "wka"), Items{"万科A|wka|sz000002"});
  EXPECT_EQ(SearchByAbbreviation(*d, "WKA"), Items{"万科A|wka|sz000002"});
  EXPECT_EQ(SearchByAbbreviation(*d, "pfyh"), Items{"浦发银行|pfyh|sh600000"});
  // "st" finds the ST stocks (their "ST" is lowered) and any other "st".
  EXPECT_EQ(SearchByAbbreviation(*d, "st"),
            (Items{"ST国农|STgn|sz000004", "*ST中华A|STzha|sz000017", "深天马A|stma|sz000050"}));
  // Only the abbreviation is searched, not the name or the code.
  EXPECT_TRUE(SearchByAbbreviation(*d, "sz0").empty());
  EXPECT_TRUE(SearchByAbbreviation(*d, "万科").empty());
}

TEST(DirectorySearchTest, CodeSearchIsCaseSensitiveOnTheEntry) {
  DirectorySnapshot d = Fixture();
  // The typed text is lowered, the entry is not: no "ST" stock for "st".
  EXPECT_EQ(SearchByCode(*d, "st"), Items{"深天马A|stma|sz000050"});
  EXPECT_EQ(SearchByCode(*d, "ST"), Items{"深天马A|stma|sz000050"});
  // Name, abbreviation and code are all searched.
  EXPECT_EQ(SearchByCode(*d, "万科"), Items{"万科A|wka|sz000002"});
  EXPECT_EQ(SearchByCode(*d, "SZ000002"), Items{"万科A|wka|sz000002"});
  EXPECT_EQ(SearchByCode(*d, "wka|sz"), Items{"万科A|wka|sz000002"});
  // "600" anywhere in the joined text, Shanghai or not.
  EXPECT_EQ(SearchByCode(*d, "600"),
            (Items{"浦发银行|pfyh|sh600000", "建投能源|jtny|sz000600", "无缩写||sh600001"}));
  EXPECT_TRUE(SearchByCode(*d, "sh6000000").empty());
}

TEST(DirectorySearchTest, EmptyTextMatchesEveryNonEmptyText) {
  DirectorySnapshot d = Fixture();
  const Items all = SearchByCode(*d, "");
  ASSERT_EQ(all.size(), d->size());
  // Items are rebuilt from the three fields, not the line as read.
  EXPECT_EQ(all[7], "无缩写||sh600001");
  EXPECT_EQ(all[8], "两段|ld|");
  // The entry without an abbreviation is the only one left out.
  Items withAbbreviation = SearchByAbbreviation(*d, "");
  EXPECT_EQ(withAbbreviation.size(), d->size() - 1);
  EXPECT_EQ(std::count(withAbbreviation.begin(), withAbbreviation.end(), "无缩写||sh600001"), 0);
}

TEST(DirectorySearchTest, EmptyDirectoryFindsNothing) {
  Directory empty;
  EXPECT_TRUE(SearchByCode(empty, "").empty());
  EXPECT_TRUE(SearchByAbbreviation(empty, "").empty());
}

TEST(DirectorySearchTest, MatchesWholeCharactersOnly) {
  // 浦发 is C6 D6 B7 A2 in GBK; the bytes D6 B7 in its middle are 址, which
  // a byte search over GBK would find. The search steps over characters.
  DirectorySnapshot d = ParseDirectory(EncodeGb18030("浦发银行|pfyh|sh600000"));
  ASSERT_NE(EncodeGb18030("浦发").find(EncodeGb18030("址")), std::string::npos);
  EXPECT_TRUE(SearchByCode(*d, "址").empty());
  EXPECT_EQ(SearchByCode(*d, "发银").size(), 1u);
}

TEST(DirectorySearchTest, BuiltInDirectory) {
  DirectorySnapshot d = BuiltInDirectory();
  EXPECT_EQ(SearchByAbbreviation(*d, "WKA"), Items{"万科A|wka|sz000002"});
  EXPECT_EQ(SearchByAbbreviation(*d, "pfyh"), Items{"浦发银行|pfyh|sh600000"});

  // Every ST stock for "st" in the abbreviation box.
  const Items abbreviationSt = SearchByAbbreviation(*d, "st");
  std::size_t stStocks = 0;
  for (const DirectoryEntry& e : d->entries()) {
    if (e.abbreviation.rfind("ST", 0) != 0) continue;
    ++stStocks;
    const std::string item = e.name + "|" + e.abbreviation + "|" + e.code;
    EXPECT_NE(std::find(abbreviationSt.begin(), abbreviationSt.end(), item), abbreviationSt.end())
        << item;
  }
  EXPECT_GT(stStocks, 100u);

  // In the code box "st" must be a lower-case "st" of the entry: an ST
  // stock is listed only where its initials hold one (*ST四通 is "STst").
  for (const std::string& item : SearchByCode(*d, "st")) {
    EXPECT_NE(item.find("st"), std::string::npos) << item;
  }
  const Items codeSt = SearchByCode(*d, "st");
  EXPECT_NE(std::find(codeSt.begin(), codeSt.end(), "*ST四通|STst|sh603838"), codeSt.end());
  EXPECT_EQ(std::find(codeSt.begin(), codeSt.end(), "ST尔雅|STey|sh600107"), codeSt.end());

  // "600" lists every code with "600" in it, Shanghai and Shenzhen alike.
  const Items code600 = SearchByCode(*d, "600");
  std::size_t with600 = 0;
  for (const DirectoryEntry& e : d->entries()) with600 += e.code.find("600") != std::string::npos;
  EXPECT_EQ(code600.size(), with600);
  EXPECT_EQ(code600.front(), "浦发银行|pfyh|sh600000");
  EXPECT_NE(std::find(code600.begin(), code600.end(), "建投能源|jtny|sz000600"), code600.end());
  for (const std::string& item : code600) EXPECT_NE(item.find("600"), std::string::npos) << item;

  EXPECT_EQ(SearchByCode(*d, "").size(), d->size());

  // The last entry is found by both searches.
  const DirectoryEntry last = d->entry(d->size() - 1);
  const std::string lastItem = last.name + "|" + last.abbreviation + "|" + last.code;
  EXPECT_EQ(SearchByCode(*d, last.code).back(), lastItem);
  EXPECT_EQ(SearchByAbbreviation(*d, last.abbreviation).back(), lastItem);
}

TEST(DirectoryPickTest, PickedCodes) {
  EXPECT_EQ(PickedStockCode("万科A|wka|sz000002"), "sz000002");
  EXPECT_EQ(PickedStockCode("多|d|sz000005|备注"), "备注");  // after the last "|"
  EXPECT_EQ(PickedStockCode("两段|ld"), "ld");
  EXPECT_EQ(PickedStockCode(""), "");
  EXPECT_EQ(PickedIndexCode("沪深300|sh000300"), "sh000300");
  EXPECT_EQ(PickedIndexCode("a|b|c"), "b|c");  // after the first "|"
  EXPECT_EQ(PickedIndexCode(""), "");
}

TEST(DirectoryPickTest, IndexPickList) {
  ASSERT_EQ(kIndexPickList.size(), 43u);
  EXPECT_EQ(kIndexPickList.front(), "沪-上证指数|sh000001");
  EXPECT_EQ(kIndexPickList[11], "沪深300|sh000300");
  EXPECT_EQ(kIndexPickList[12], "深-深证成指|sz399001");
  EXPECT_EQ(kIndexPickList[34], "深-IT指数|sz399170");
  EXPECT_EQ(kIndexPickList.back(), "深-企债指数|sz399481");
  std::string previous;
  for (std::string_view item : kIndexPickList) {
    const std::string code = PickedIndexCode(item);
    EXPECT_TRUE(IsStockCode(code)) << item;
    EXPECT_EQ(std::count(item.begin(), item.end(), '|'), 1) << item;
    EXPECT_LT(previous, code) << "codes rise through the list";
    previous = code;
  }
}

}  // namespace
}  // namespace qv
