// The market simulator: a moving, plausible market behind "/list=".
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/numbers.h"
#include "common/text.h"
#include "fakes/fake_http_server.h"
#include "fakes/market_names.h"
#include "fakes/market_sim.h"
#include "market/quote.h"
#include "platform/curl_http_client.h"

namespace qv {
namespace {

// Values of one step as a QuoteRecord, through the program's own parser.
QuoteRecord StepQuote(MarketSimulator& market, const std::string& code) {
  QuoteRecord quote;
  std::vector<std::string> values = market.Step(code);
  std::string payload;
  for (std::size_t i = 0; i < values.size(); ++i) payload += (i ? "," : "") + values[i];
  EXPECT_TRUE(ParseQuoteAnswer("var hq_str_" + code + "=\"" + payload + "\";", code, quote)) << code;
  return quote;
}

TEST(MarketSimulatorTest, QuoteMovesBetweenRequestsOverHttp) {
  FakeHttpServer server;
  MarketSimulator market(42);
  market.Attach(server);
  CurlHttpClient http;

  QuoteRecord first, second;
  ASSERT_TRUE(FetchQuote(http, server.host(), "sh600000", first));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(FetchQuote(http, server.host(), "sh600000", second));
  EXPECT_EQ(first.Name, "浦发银行");
  EXPECT_TRUE(first.Last != second.Last || first.Time != second.Time);
  EXPECT_EQ(first.PrevClose, second.PrevClose);
  for (const QuoteRecord* quote : {&first, &second}) {
    double prev = ToDouble(quote->PrevClose);
    EXPECT_LE(std::fabs(ToDouble(quote->Last) - prev), prev * 0.1 + 0.005) << quote->Last;
    EXPECT_EQ(quote->Date.size(), 10u);  // 2015-03-18
    EXPECT_EQ(quote->Time.size(), 8u);   // 15:03:05
  }
  EXPECT_LT(ToDouble(first.Volume), ToDouble(second.Volume));
  EXPECT_EQ(LookupStockName(http, server.host(), "sz000002"), "万科A");
  EXPECT_EQ(LookupStockName(http, server.host(), "sh000001"), "上证指数");
  EXPECT_EQ(LookupStockName(http, server.host(), "sh60000"), "");  // malformed
}

TEST(MarketSimulatorTest, DailyLimits) {
  EXPECT_DOUBLE_EQ(MarketSimulator::LimitFraction("sh600000", "浦发银行"), 0.1);
  EXPECT_DOUBLE_EQ(MarketSimulator::LimitFraction("sz000002", "万科A"), 0.1);
  EXPECT_DOUBLE_EQ(MarketSimulator::LimitFraction("sz300750", "宁德时代"), 0.2);
  EXPECT_DOUBLE_EQ(MarketSimulator::LimitFraction("sz301001", "x"), 0.2);
  EXPECT_DOUBLE_EQ(MarketSimulator::LimitFraction("sh688981", "中芯国际"), 0.2);
  EXPECT_DOUBLE_EQ(MarketSimulator::LimitFraction("sh689009", "x"), 0.2);
  EXPECT_DOUBLE_EQ(MarketSimulator::LimitFraction("sz000004", "*ST国华"), 0.05);
  EXPECT_DOUBLE_EQ(MarketSimulator::LimitFraction("sz300001", "ST某某"), 0.2);
}

TEST(MarketSimulatorTest, LongWalkStaysPlausible) {
  MarketSimulator market(7);
  // A main-board stock, ChiNext, STAR, an ST name from the table, an index,
  // and a code the tables lack.
  std::string st;
  for (int n = 1; n < 1000 && st.empty(); ++n) {
    char code[16];
    std::snprintf(code, sizeof code, "sz%06d", n);
    if (MarketSimulator::NameOf(code).find("ST") != std::string::npos) st = code;
  }
  ASSERT_FALSE(st.empty());
  for (std::string code : {std::string("sh600000"), std::string("sz300750"), std::string("sh688981"), st,
                           std::string("sh000001"), std::string("sz009999")}) {
    SCOPED_TRACE(code);
    std::string name = MarketSimulator::NameOf(code);
    ASSERT_FALSE(name.empty());
    double limit = MarketSimulator::LimitFraction(code, name);
    bool index = code == "sh000001";
    EXPECT_EQ(market.Step(code).size(), index ? 33u : 34u);
    QuoteRecord previous = StepQuote(market, code);
    EXPECT_EQ(previous.Name, name);
    for (int step = 0; step < 3000; ++step) {
      QuoteRecord quote = StepQuote(market, code);
      double prev = ToDouble(quote.PrevClose);
      double last = ToDouble(quote.Last);
      ASSERT_NE(quote.Last, previous.Last);
      ASSERT_LE(std::fabs(last - prev), prev * limit + 0.005) << quote.Last;
      ASSERT_GE(ToDouble(quote.High), last);
      ASSERT_LE(ToDouble(quote.Low), last);
      ASSERT_GE(ToDouble(quote.High), ToDouble(previous.High));
      ASSERT_LE(ToDouble(quote.Low), ToDouble(previous.Low));
      ASSERT_GT(ToDouble(quote.Volume), ToDouble(previous.Volume));
      ASSERT_GT(ToDouble(quote.Amount), ToDouble(previous.Amount));
      // Prices as the service writes them: 2 decimals, 3 for indices.
      ASSERT_EQ(quote.Last.size() - quote.Last.find('.'), index ? 4u : 3u) << quote.Last;
      if (!index) {
        // Bids below or at the last price, asks above it, each side ordered.
        double bid1 = ToDouble(quote.BidPrice1);
        ASSERT_NEAR(bid1, last, 1e-9);
        ASSERT_EQ(quote.Bid, quote.BidPrice1);
        ASSERT_EQ(quote.Ask, quote.AskPrice1);
        for (int level = 1; level < 5; ++level) {
          double bid = ToDouble(quote.Field(11 + 2 * level));
          double ask = ToDouble(quote.Field(21 + 2 * level));
          double betterAsk = ToDouble(quote.Field(21 + 2 * (level - 1)));
          if (bid > 0) {
            ASSERT_LT(bid, ToDouble(quote.Field(11 + 2 * (level - 1))));
          }
          if (ask > 0) {
            ASSERT_GT(ask, betterAsk);
          }
        }
        double ask1 = ToDouble(quote.AskPrice1);
        if (ask1 > 0) {
          ASSERT_GT(ask1, last);
        } else {
          // Nobody sells at the limit-up price.
          ASSERT_NEAR(last, prev * (1 + limit), 0.006);
        }
      } else {
        ASSERT_EQ(quote.BidPrice1, "0.000");
        ASSERT_EQ(quote.AskVolume1, "0");
      }
      previous = quote;
    }
  }
}

TEST(MarketSimulatorTest, NamesOfCodes) {
  EXPECT_GT(BuiltInMarketNameCount(), 5000u);
  EXPECT_EQ(MarketSimulator::NameOf("sh600000"), "浦发银行");
  EXPECT_EQ(MarketSimulator::NameOf("sz399001"), BuiltInMarketName("sz399001"));
  EXPECT_FALSE(BuiltInMarketName("sz399001").empty());
  EXPECT_EQ(BuiltInMarketName("sh999999"), "");
  EXPECT_FALSE(MarketSimulator::NameOf("sh999999").empty());
  EXPECT_EQ(MarketSimulator::NameOf("sh99999"), "");
  MarketSimulator market(1);
  EXPECT_TRUE(market.Step("SH600000").empty());
  EXPECT_TRUE(market.Step("bj920001").empty());
  EXPECT_EQ(market.Answer("/list=sh6000001"), "var hq_str_sh6000001=\"\";\n");
}


TEST(MarketSimulatorTest, PricesNearTheMarketsOwn) {
  MarketSimulator market(3);
  auto prevClose = [&](const std::string& code) { return ToDouble(StepQuote(market, code).PrevClose); };
  // Names a user knows start near their real prices, so real buy prices
  // give plausible profits.
  struct Known {
    const char* code;
    double lo, hi;
  };
  for (const Known& k : {Known{"sh600000", 8, 16}, Known{"sh600519", 1200, 1700},
                         Known{"sz000002", 3, 8}, Known{"sz300750", 250, 450},
                         Known{"sh000001", 3300, 4300}}) {
    EXPECT_GE(prevClose(k.code), k.lo) << k.code;
    EXPECT_LE(prevClose(k.code), k.hi) << k.code;
  }
  // Others within a range usual for their board, the same on every run.
  struct Board {
    const char* prefix;
    double lo, hi;
  };
  for (const Board& b : {Board{"sh600", 3, 40}, Board{"sz002", 3, 40}, Board{"sh688", 15, 150},
                         Board{"sz301", 8, 80}}) {
    for (int n = 900; n < 1000; ++n) {
      char code[16];
      std::snprintf(code, sizeof code, "%s%03d", b.prefix, n);
      if (MarketSimulator::NameOf(code).find("ST") != std::string::npos) continue;
      const double close = prevClose(code);
      ASSERT_GE(close, b.lo) << code;
      ASSERT_LE(close, b.hi) << code;
      ASSERT_EQ(close, ToDouble(StepQuote(*std::make_unique<MarketSimulator>(9), code).PrevClose));
    }
  }
}

TEST(MarketSimulatorTest, ServesThePagesOfTheWebPanes) {
  FakeHttpServer server;
  MarketSimulator market(5);
  market.Attach(server);
  CurlHttpClient http;
  const std::string ddx = http.Get(server.Url("/toolddx.htm"));
  EXPECT_NE(ddx.find("<title>实时ddx</title>"), std::string::npos) << ddx;
  EXPECT_NE(ddx.find("贵州茅台"), std::string::npos);
  const std::string dzh = http.Get(server.Url("/dzh.htm"));
  EXPECT_NE(dzh.find("<title>大智慧flash</title>"), std::string::npos) << dzh;
  EXPECT_NE(dzh.find("上证指数"), std::string::npos);
}

}  // namespace
}  // namespace qv
