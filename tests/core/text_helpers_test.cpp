#include <gtest/gtest.h>

#include "common/datetime.h"
#include "common/encoding.h"
#include "common/text.h"

namespace qv {
namespace {

using Fields = std::vector<std::string>;

TEST(SplitFields, FollowsTheSplittingRule) {
  struct Case {
    const char* text;
    std::size_t max;
    Fields want;
  } cases[] = {
      {"", 0, {}},
      {"a|b|c", 0, {"a", "b", "c"}},
      {"a||c", 0, {"a", "", "c"}},
      {"a|b|", 0, {"a", "b"}},         // empty field after the last separator does not count
      {"a|b||", 0, {"a", "b", ""}},
      {"|", 0, {""}},
      {"||a", 0, {"", "", "a"}},
      {"abc", 0, {"abc"}},
      {"a|b|c|d", 2, {"a", "b"}},       // a maximum count drops the rest
      {"浦发银行|pfyh|sh600000", 0, {"浦发银行", "pfyh", "sh600000"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitFields(c.text, "|", c.max), c.want) << c.text;
}

TEST(SplitFields, GbkTrailBytePipeIsNoSeparator) {
  // "亅" is 0x81 0x7C in GBK: its second byte is the "|" byte.
  std::string gbk = "\x81\x7c|x";
  EXPECT_EQ(SplitFields(DecodeGb18030(gbk), "|"), (Fields{"亅", "x"}));
}

TEST(Encoding, Gb18030RoundTrip) {
  struct Case {
    const char* utf8;
    const char* gb;
  } cases[] = {
      {"", ""},
      {"abc 123", "abc 123"},
      {"浦发银行", "\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0"},
      {"€", "\xa2\xe3"},                  // outside GBK's first release, still two bytes
      {"😀", "\x94\x39\xfc\x36"},          // outside GBK: four-byte GB18030, survives a save
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeGb18030(c.utf8), c.gb) << c.utf8;
    EXPECT_EQ(DecodeGb18030(c.gb), c.utf8) << c.utf8;
  }
}

TEST(Encoding, BadBytesNeverFail) {
  // A lone lead byte, a truncated sequence and 0xFF become U+FFFD; the rest survives.
  EXPECT_EQ(DecodeGb18030("a\xff" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(DecodeGb18030("ab\x81"), "ab\xEF\xBF\xBD");
  EXPECT_EQ(EncodeGb18030("a\xc3(b"), "a?(b");
  std::string binary;
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  EXPECT_FALSE(DecodeGb18030(binary).empty());
}

TEST(AsciiLower, OnlyAsciiLetters) {
  EXPECT_EQ(AsciiLower("WKA Pfyh 万科A ST"), "wka pfyh 万科a st");
  EXPECT_EQ(AsciiLower("ＡＢ"), "ＡＢ");  // full-width letters stay
}

TEST(Lines, CrLfJoinAndSplit) {
  EXPECT_EQ(JoinCrLf({"a", "b", "c"}), "a\r\nb\r\nc");
  EXPECT_EQ(JoinCrLf({}), "");
  EXPECT_EQ(SplitLines("a\r\nb\nc\r\n"), (Fields{"a", "b", "c"}));
  EXPECT_EQ(SplitLines("a\r\n\r\nb"), (Fields{"a", "", "b"}));
  EXPECT_EQ(SplitLines(""), Fields{});
}

TEST(DateTimeText, DropsZeroTail) {
  struct Case {
    DateTime t;
    const char* want;
  } cases[] = {
      {{2015, 4, 3, 14, 5, 9}, "2015年4月3日14时5分9秒"},
      {{2015, 4, 3, 14, 5, 0}, "2015年4月3日14时5分"},
      {{2015, 4, 3, 14, 0, 0}, "2015年4月3日14时"},
      {{2015, 4, 3, 0, 0, 0}, "2015年4月3日"},
      {{2015, 12, 31, 0, 0, 7}, "2015年12月31日0时0分7秒"},
      {{2015, 1, 2, 0, 30, 0}, "2015年1月2日0时30分"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateTimeText(c.t), c.want);
}

}  // namespace
}  // namespace qv
