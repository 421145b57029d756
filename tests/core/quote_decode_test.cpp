// DecodeQuoteBody must read exactly like DecodeGb18030.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "market/quote.h"

namespace qv {
namespace {

TEST(QuoteDecodeTest, MatchesFullDecoding) {
  using namespace std::string_literals;
  const std::vector<std::string> cases = {
      "",
      "var hq_str_sz160923=\"\";\n",
      EncodeGb18030("var hq_str_sh600010=\"包钢股份,5.98,5.99\";\n"),
      EncodeGb18030("var hq_str_sz000002=\"万 科Ａ,1\";"),
      // Trail bytes in the ASCII range: GBK 0x81 0x40 and 0xCD 0x7E.
      "x=\"\x81\x40,\xcd\x7e\";"s,
      "\x81\x40"s,
      // A four-byte sequence (U+20000) at the end and in the middle.
      EncodeGb18030("a=\"\xF0\xA0\x80\x80\""),
      EncodeGb18030("\xF0\xA0\x80\x80"),
      // Broken sequences: a lead byte before ASCII, a cut lead at the end,
      // a lone 0x80 and 0xFF.
      "a=\"\x81\",1;"s,
      "abc\xc6"s,
      "abc\x81\x30"s,
      "abc\x81\x30\x81"s,
      "\x80\xff,1,2"s,
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(DecodeQuoteBody(bytes), DecodeGb18030(bytes)) << ::testing::PrintToString(bytes);
  }
}

TEST(QuoteDecodeTest, MatchesFullDecodingOnRandomBytes) {
  // Mostly ASCII with a few high bytes, as answers are, plus pure noise.
  std::mt19937 rng(11);
  for (int round = 0; round < 4000; ++round) {
    int length = std::uniform_int_distribution<int>(0, 40)(rng);
    int highPercent = round % 4 == 0 ? 100 : 15;
    std::string bytes;
    for (int i = 0; i < length; ++i) {
      bool high = std::uniform_int_distribution<int>(0, 99)(rng) < highPercent;
      bytes += static_cast<char>(high ? std::uniform_int_distribution<int>(0x80, 0xFF)(rng)
                                      : std::uniform_int_distribution<int>(0x20, 0x7F)(rng));
    }
    ASSERT_EQ(DecodeQuoteBody(bytes), DecodeGb18030(bytes)) << ::testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace qv
