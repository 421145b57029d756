// Reading the quote service's answer line into a QuoteRecord.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "common/text.h"
#include "market/quote.h"

namespace qv {
namespace {

// The answer for sh600010 at the close of 2015-03-18 (33 values).
const std::string kSh600010 =
    "var hq_str_sh600010=\"包钢股份,5.98,5.99,6.15,6.34,5.95,6.15,6.16,542628944,3341837325,"
    "239800,6.15,1033800,6.14,2408711,6.13,1719525,6.12,1001900,6.11,2873590,6.16,1481300,"
    "6.17,2113716,6.18,1177600,6.19,2587603,6.20,2015-03-18,15:03:05,00\";";

// An index answer: 32 values, the status "00", no order book.
const std::string kSh000001 =
    "var hq_str_sh000001=\"上证指数,3257.6318,3252.9720,3266.4167,3268.2015,3251.9620,0,0,"
    "341256783,425116838017,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2024-06-14,15:30:39,00\";\n";

// A stock answer as sent since 2021: a 34th value after the status.
const std::string kSh601006 =
    "var hq_str_sh601006=\"大秦铁路,6.980,6.970,7.010,7.030,6.960,7.000,7.010,19832015,"
    "138997436.000,279400,7.000,563600,6.990,608200,6.980,339500,6.970,212300,6.960,"
    "349500,7.010,560900,7.020,516500,7.030,406600,7.040,335000,7.050,2024-06-14,15:00:00,00,"
    "D|1900|2363372.00\";\n";

// An answer line for `code` around `payload`.
std::string Answer(const std::string& code, const std::string& payload) {
  return "var hq_str_" + code + "=\"" + payload + "\";\n";
}

// `count` values "v0,v1,...", with `overrides` for the first fields.
std::string Payload(int count, const std::vector<std::string>& overrides = {}) {
  std::string payload;
  for (int i = 0; i < count; ++i) {
    if (i > 0) payload += ',';
    payload += i < static_cast<int>(overrides.size()) ? overrides[i] : "v" + std::to_string(i);
  }
  return payload;
}

// A record whose every field is set, to see that a failed parse leaves it alone.
QuoteRecord Filled() {
  QuoteRecord quote;
  for (int i = 0; i < kQuoteFieldCount; ++i) quote.Field(i) = "old" + std::to_string(i);
  return quote;
}

TEST(QuoteAnswerTest, FillsFieldsInServiceOrder) {
  QuoteRecord quote;
  ASSERT_TRUE(ParseQuoteAnswer(Answer("sh600000", Payload(32)), "sh600000", quote));
  for (int i = 0; i < kQuoteServiceFieldCount; ++i) {
    EXPECT_EQ(quote.Field(i), "v" + std::to_string(i)) << "field " << i;
  }
  // Spot checks of the names against the index order.
  EXPECT_EQ(quote.Name, "v0");
  EXPECT_EQ(quote.PrevClose, "v2");
  EXPECT_EQ(quote.Last, "v3");
  EXPECT_EQ(quote.Amount, "v9");
  EXPECT_EQ(quote.BidVolume1, "v10");
  EXPECT_EQ(quote.BidPrice5, "v19");
  EXPECT_EQ(quote.AskVolume1, "v20");
  EXPECT_EQ(quote.AskPrice5, "v29");
  EXPECT_EQ(quote.Date, "v30");
  EXPECT_EQ(quote.Time, "v31");
  EXPECT_EQ(&quote.Field(32), &quote.ChangePct);
  EXPECT_EQ(&quote.Field(33), &quote.HighChangePct);
  EXPECT_EQ(&quote.Field(34), &quote.LowChangePct);
  EXPECT_EQ(&quote.Field(35), &quote.Change);
  EXPECT_THROW(quote.Field(-1), std::out_of_range);
  EXPECT_THROW(quote.Field(kQuoteFieldCount), std::out_of_range);
}

struct DerivedCase {
  const char* prevClose;
  const char* last;
  const char* high;
  const char* low;
  const char* changePct;
  const char* highChangePct;
  const char* lowChangePct;
  const char* change;
};

void PrintTo(const DerivedCase& c, std::ostream* os) {
  *os << "PrevClose " << c.prevClose << " Last " << c.last << " High " << c.high << " Low " << c.low;
}

class QuoteDerivedTest : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(QuoteDerivedTest, ComputesChangesFromSinglePrecisionPrices) {
  const DerivedCase& c = GetParam();
  // Open, PrevClose, Last, High, Low at indices 1..5.
  std::string payload = Payload(33, {"名称", "1.00", c.prevClose, c.last, c.high, c.low});
  QuoteRecord quote;
  ASSERT_TRUE(ParseQuoteAnswer(Answer("sz000002", payload), "sz000002", quote));
  EXPECT_EQ(quote.ChangePct, c.changePct);
  EXPECT_EQ(quote.HighChangePct, c.highChangePct);
  EXPECT_EQ(quote.LowChangePct, c.lowChangePct);
  EXPECT_EQ(quote.Change, c.change);
  EXPECT_EQ(quote.PrevClose, c.prevClose);
  EXPECT_EQ(quote.Last, c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteDerivedTest,
    ::testing::Values(
        DerivedCase{"9.800", "10.290", "10.350", "9.790", "5", "5.61", "-0.1", "0.49"},
        DerivedCase{"5.99", "6.15", "6.34", "5.95", "2.67", "5.84", "-0.67", "0.16"},
        DerivedCase{"10.00", "11.00", "11.00", "9.00", "10", "10", "-10", "1"},
        // 10.005 as a float lies above 10.005, as a double below it: the
        // float reading gives 0.01, a double reading would give 0.
        DerivedCase{"10.00", "10.005", "10.005", "10.00", "0.05", "0.05", "0", "0.01"},
        // Tiny negative changes round to 0, written without a sign.
        DerivedCase{"10.00", "9.9999", "10.00", "9.9999", "0", "0", "0", "0"},
        // No trade: every derived field is 0, whatever the other prices.
        DerivedCase{"9.800", "0.000", "10.350", "9.790", "0", "0", "0", "0"},
        DerivedCase{"9.800", "", "10.350", "9.790", "0", "0", "0", "0"},
        DerivedCase{"9.800", "abc", "10.350", "9.790", "0", "0", "0", "0"},
        // No previous close but a trade: no percentage instead of a
        // division by zero; the change is still last minus previous close.
        DerivedCase{"0.000", "1.23", "1.30", "1.20", "0", "0", "0", "1.23"},
        DerivedCase{"", "1.23", "1.30", "1.20", "0", "0", "0", "1.23"}));

TEST(QuoteAnswerTest, DerivedTextsFollowSharedNumberRules) {
  // Random prices of every magnitude the service sends: the derived texts
  // are those of the shared round and number-to-text rules.
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> digits(0, 9);
  auto price = [&] {
    int scale = std::uniform_int_distribution<int>(0, 5)(rng);
    int top = 1;
    for (int i = 0; i < scale; ++i) top *= 10;
    std::string text = std::to_string(std::uniform_int_distribution<int>(0, top - 1)(rng));
    text += '.';
    for (int i = 0; i < 3; ++i) text += static_cast<char>('0' + digits(rng));
    return text;
  };
  auto percent = [](float x, float p) {
    return NumberToText(RoundHalfAway((static_cast<double>(x) - p) / p * 100.0, 2));
  };
  for (int round = 0; round < 5000; ++round) {
    std::string prev = price(), last = price(), high = price(), low = price();
    QuoteRecord quote;
    ASSERT_TRUE(ParseQuoteAnswer(Answer("sh600000", Payload(32, {"n", "1", prev, last, high, low})),
                                 "sh600000", quote));
    float p = ToFloat(prev), l = ToFloat(last), h = ToFloat(high), w = ToFloat(low);
    if (IsZeroPrice(l) || IsZeroPrice(p)) continue;
    ASSERT_EQ(quote.ChangePct, percent(l, p)) << prev << " " << last;
    ASSERT_EQ(quote.HighChangePct, percent(h, p)) << prev << " " << high;
    ASSERT_EQ(quote.LowChangePct, percent(w, p)) << prev << " " << low;
    ASSERT_EQ(quote.Change, NumberToText(RoundHalfAway(static_cast<double>(l) - p, 2)))
        << prev << " " << last;
  }
}

TEST(QuoteAnswerTest, SuspendedStockKeepsServiceTexts) {
  std::string payload = Payload(32, {"停牌股", "9.80", "9.800", "0.000", "0.000", "0.000"});
  QuoteRecord quote;
  ASSERT_TRUE(ParseQuoteAnswer(Answer("sh600001", payload), "sh600001", quote));
  EXPECT_EQ(quote.Open, "9.80");
  EXPECT_EQ(quote.PrevClose, "9.800");
  EXPECT_EQ(quote.Last, "0.000");
  EXPECT_EQ(quote.BidVolume1, "v10");
  EXPECT_EQ(quote.AskPrice5, "v29");
  EXPECT_EQ(quote.ChangePct, "0");
  EXPECT_EQ(quote.HighChangePct, "0");
  EXPECT_EQ(quote.LowChangePct, "0");
  EXPECT_EQ(quote.Change, "0");
}

TEST(QuoteAnswerTest, RealAnswerLines) {
  QuoteRecord stock2015;
  ASSERT_TRUE(ParseQuoteAnswer(kSh600010, "sh600010", stock2015));
  EXPECT_EQ(stock2015.Name, "包钢股份");
  EXPECT_EQ(stock2015.Volume, "542628944");
  EXPECT_EQ(stock2015.AskPrice5, "6.20");
  EXPECT_EQ(stock2015.Date, "2015-03-18");
  EXPECT_EQ(stock2015.Time, "15:03:05");
  EXPECT_EQ(stock2015.ChangePct, "2.67");
  EXPECT_EQ(stock2015.HighChangePct, "5.84");
  EXPECT_EQ(stock2015.LowChangePct, "-0.67");
  EXPECT_EQ(stock2015.Change, "0.16");

  QuoteRecord index;
  ASSERT_TRUE(ParseQuoteAnswer(kSh000001, "sh000001", index));
  EXPECT_EQ(index.Name, "上证指数");
  EXPECT_EQ(index.Last, "3266.4167");
  EXPECT_EQ(index.BidPrice1, "0");
  EXPECT_EQ(index.Time, "15:30:39");
  EXPECT_EQ(index.ChangePct, "0.41");
  EXPECT_EQ(index.HighChangePct, "0.47");
  EXPECT_EQ(index.LowChangePct, "-0.03");
  EXPECT_EQ(index.Change, "13.44");

  QuoteRecord stock2024;
  ASSERT_TRUE(ParseQuoteAnswer(kSh601006, "sh601006", stock2024));
  EXPECT_EQ(stock2024.Name, "大秦铁路");
  EXPECT_EQ(stock2024.Amount, "138997436.000");
  EXPECT_EQ(stock2024.Date, "2024-06-14");
  EXPECT_EQ(stock2024.Time, "15:00:00");  // the values after the 32nd are dropped
  EXPECT_EQ(stock2024.ChangePct, "0.57");
  EXPECT_EQ(stock2024.Change, "0.04");
}

TEST(QuoteAnswerTest, ValueCountAtTheBoundary) {
  QuoteRecord quote = Filled();
  const QuoteRecord before = quote;
  EXPECT_FALSE(ParseQuoteAnswer(Answer("sh600000", Payload(31)), "sh600000", quote));
  EXPECT_EQ(quote, before);
  // An empty value after the last comma does not count.
  EXPECT_FALSE(ParseQuoteAnswer(Answer("sh600000", Payload(31) + ","), "sh600000", quote));
  EXPECT_EQ(quote, before);
  // Empty values between commas do.
  std::string withEmpty = Payload(30) + ",,";
  EXPECT_FALSE(ParseQuoteAnswer(Answer("sh600000", withEmpty), "sh600000", quote));
  EXPECT_TRUE(ParseQuoteAnswer(Answer("sh600000", withEmpty + ","), "sh600000", quote));
  EXPECT_EQ(quote.Date, "");
  EXPECT_EQ(quote.Time, "");
  EXPECT_TRUE(ParseQuoteAnswer(Answer("sh600000", Payload(32) + ","), "sh600000", quote));
  EXPECT_EQ(quote.Time, "v31");
}

TEST(QuoteAnswerTest, BadAnswersLeaveRecordUnchanged) {
  using namespace std::string_literals;
  std::string binary = "var hq_str_sh600000=\"\x00\xff\xfe,\x01\x80\"\x00"s;
  std::string huge = "var hq_str_sh600000=\"" + std::string(10u << 20, 'x') + "\";";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty body", ""},
      {"unknown code", "var hq_str_sh600000=\"\";\n"},
      {"error page", "<html><head><title>404 Not Found</title></head><body>nginx</body></html>"},
      {"error page naming the code",
       "<html><body>/list=sh600000 was not found on this server.</body></html>"},
      {"answer for another code", kSh600010},
      {"code in other case", "var hq_str_SH600000=\"" + Payload(33) + "\";"},
      {"no equals sign", "var hq_str_sh600000 \"" + Payload(33) + "\";"},
      {"no closing quote", "var hq_str_sh600000=\"" + Payload(33)},
      {"binary bytes", binary},
      {"10 MB without values", huge},
  };
  for (const auto& [name, body] : cases) {
    QuoteRecord quote = Filled();
    EXPECT_FALSE(ParseQuoteAnswer(body, "sh600000", quote)) << name;
    EXPECT_EQ(quote, Filled()) << name;
  }
}

TEST(QuoteAnswerTest, EveryTruncationOfARealAnswerFails) {
  // A connection that drops mid-answer must not fill the record with a
  // half-written value.
  std::size_t closing = kSh600010.rfind('"');
  for (std::size_t length = 0; length <= closing; ++length) {
    QuoteRecord quote = Filled();
    EXPECT_FALSE(ParseQuoteAnswer(kSh600010.substr(0, length), "sh600010", quote)) << length;
    EXPECT_EQ(quote, Filled()) << length;
  }
}

TEST(QuoteAnswerTest, SplitsPayloadLikeSplitFields) {
  // Random payloads of values, commas and empty values: the parse succeeds
  // exactly when the shared splitting rule finds 32 values, and takes them.
  std::mt19937 rng(7);
  const char alphabet[] = {',', ',', ',', 'a', '1', '.', ' '};
  for (int round = 0; round < 3000; ++round) {
    std::string payload;
    int length = std::uniform_int_distribution<int>(0, 90)(rng);
    for (int i = 0; i < length; ++i) {
      payload += alphabet[std::uniform_int_distribution<int>(0, sizeof alphabet - 1)(rng)];
    }
    std::vector<std::string> parts = SplitFields(payload, ",");
    QuoteRecord quote;
    bool parsed = ParseQuoteAnswer(Answer("sz000001", payload), "sz000001", quote);
    ASSERT_EQ(parsed, parts.size() >= 32) << payload;
    if (!parsed) continue;
    for (int i = 0; i < kQuoteServiceFieldCount; ++i) ASSERT_EQ(quote.Field(i), parts[i]) << payload;
  }
}

TEST(QuoteAnswerTest, ToLots) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"250", "3"},         {"249", "2"},   {"98765", "988"}, {"", "0"},       {"50", "1"},
      {"49", "0"},          {"-250", "-3"}, {"abc", "0"},     {"100.0", "1"},
      {"542628944", "5426289"},
  };
  for (const auto& [shares, lots] : cases) EXPECT_EQ(ToLots(shares), lots) << shares;
}

}  // namespace
}  // namespace qv
