// The built-in code directory as embedded in the program: well-known names
// and their abbreviations, and the file format of every line.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "common/encoding.h"
#include "common/text.h"
#include "market/directory.h"
#include "market/directory_data.h"

namespace qv {
namespace {

std::optional<DirectoryEntry> FindByName(const Directory& directory, const std::string& name) {
  for (std::size_t i = 0; i < directory.size(); ++i) {
    if (directory.entry(i).name == name) return directory.entry(i);
  }
  return std::nullopt;
}

struct Known {
  const char* name;
  const char* abbreviation;
  const char* code;
};

// Banks read 行 as háng, 重庆 is chóng, 长 in 长江/长城/长安/长春 is cháng,
// 厦门 is xià; the rest are names the machine reading got wrong or that
// carry a prefix, a letter or a suffix.
const Known kKnown[] = {
    {"浦发银行", "pfyh", "sh600000"},  {"平安银行", "payh", "sz000001"},
    {"招商银行", "zsyh", "sh600036"},  {"工商银行", "gsyh", "sh601398"},
    {"建设银行", "jsyh", "sh601939"},  {"中国银行", "zgyh", "sh601988"},
    {"兴业银行", "xyyh", "sh601166"},  {"渝农商行", "ynsh", "sh601077"},
    {"张家港行", "zjgh", "sz002839"},  {"重庆啤酒", "cqpj", "sh600132"},
    {"重庆银行", "cqyh", "sh601963"},  {"重药控股", "cykg", "sz000950"},
    {"三一重工", "syzg", "sh600031"},  {"中国一重", "zgyz", "sh601106"},
    {"长江电力", "cjdl", "sh600900"},  {"长城汽车", "ccqc", "sh601633"},
    {"长安汽车", "caqc", "sz000625"},  {"长春高新", "ccgx", "sz000661"},
    {"厦门钨业", "xmwy", "sh600549"},  {"厦门国贸", "xmgm", "sh600755"},
    {"西藏药业", "xzyy", "sh600211"},  {"乐歌股份", "lggf", "sz300729"},
    {"乐凯胶片", "lkjp", "sh600135"},  {"飞乐音响", "flyx", "sh600651"},
    {"东阿阿胶", "deej", "sz000423"},  {"会稽山", "kjs", "sh601579"},
    {"藏格矿业", "zgky", "sz000408"},  {"大参林", "dsl", "sh603233"},
    {"贵州茅台", "gzmt", "sh600519"},  {"中国平安", "zgpa", "sh601318"},
    {"五粮液", "wly", "sz000858"},     {"泸州老窖", "lzlj", "sz000568"},
    {"比亚迪", "byd", "sz002594"},     {"宁德时代", "ndsd", "sz300750"},
    {"东方财富", "dfcf", "sz300059"},  {"中信证券", "zxzq", "sh600030"},
    {"万科A", "wka", "sz000002"},      {"京东方A", "jdfa", "sz000725"},
    {"TCL科技", "tclkj", "sz000100"},  {"寒武纪-U", "hwju", "sh688256"},
    {"S佳通", "sjt", "sh600182"},      {"ST尔雅", "STey", "sh600107"},
    {"*ST四通", "STst", "sh603838"},
};

TEST(DirectoryAbbrTest, WellKnownNamesHaveTheirAbbreviations) {
  DirectorySnapshot directory = BuiltInDirectory();
  ASSERT_GE(std::size(kKnown), 30u);
  for (const Known& known : kKnown) {
    const std::optional<DirectoryEntry> entry = FindByName(*directory, known.name);
    ASSERT_TRUE(entry) << known.name;
    EXPECT_EQ(entry->abbreviation, known.abbreviation) << known.name;
    EXPECT_EQ(entry->code, known.code) << known.name;
  }
}

TEST(DirectoryAbbrTest, EveryLineFollowsTheFormat) {
  const std::string_view bytes = BuiltInDirectoryBytes();
  DirectorySnapshot directory = BuiltInDirectory();
  ASSERT_GT(directory->size(), 5000u);

  // GB18030 that survives a round trip, CR LF between lines, none at the end.
  EXPECT_EQ(EncodeGb18030(DecodeGb18030(bytes)), bytes);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_NE(bytes.substr(bytes.size() - 2), "\r\n");
  std::size_t crlf = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(bytes[i - 1], '\r') << "bare LF at byte " << i;
      ++crlf;
    }
  }
  EXPECT_EQ(crlf + 1, directory->size()) << "every line is an entry";

  const std::regex abbreviation("(ST|SST)?[a-z0-9]+");
  std::set<std::string> codes;
  for (std::size_t i = 0; i < directory->size(); ++i) {
    const DirectoryEntry entry = directory->entry(i);
    EXPECT_TRUE(IsStockCode(entry.code)) << entry.code;
    EXPECT_TRUE(codes.insert(entry.code).second) << "duplicate " << entry.code;
    EXPECT_TRUE(std::regex_match(entry.abbreviation, abbreviation)) << directory->item(i);
    EXPECT_EQ(directory->item(i), entry.name + "|" + entry.abbreviation + "|" + entry.code);
    const bool st = entry.name.rfind("ST", 0) == 0 || entry.name.rfind("*ST", 0) == 0;
    const bool sst = entry.name.rfind("SST", 0) == 0;
    if (sst) {
      EXPECT_EQ(entry.abbreviation.rfind("SST", 0), 0u) << entry.name;
    } else if (st) {
      EXPECT_EQ(entry.abbreviation.rfind("ST", 0), 0u) << entry.name;
    } else {
      EXPECT_EQ(entry.abbreviation, AsciiLower(entry.abbreviation)) << entry.name;
    }
  }
}

}  // namespace
}  // namespace qv
