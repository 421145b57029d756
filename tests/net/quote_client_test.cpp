// FetchQuote and LookupStockName over real HTTP against the fake quote service.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_quote_service.h"
#include "fakes/quote_answer_format.h"
#include "market/quote.h"
#include "platform/curl_http_client.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

class QuoteClientTest : public ::testing::Test {
 protected:
  QuoteClientTest() : quotes_(server_), http_(HttpLimits{800, 800, 1u << 20}) {
    QuoteRecord stock = SampleQuote();
    stock.PrevClose = "9.800";
    stock.Last = "10.290";
    stock.High = "10.350";
    stock.Low = "9.790";
    quotes_.SetQuote("sh600010", stock);

    QuoteRecord index;
    std::vector<std::string> values = {"上证指数", "3257.6318", "3252.9720", "3266.4167",
                                       "3268.2015", "3251.9620", "0", "0", "341256783",
                                       "425116838017"};
    for (int i = 0; i < kQuoteServiceFieldCount; ++i) {
      index.Field(i) = i < static_cast<int>(values.size()) ? values[i] : "0";
    }
    index.Date = "2024-06-14";
    index.Time = "15:30:39";
    quotes_.SetQuote("sh000001", index);
  }

  // A record with every field set, to see that a failure leaves it alone.
  static QuoteRecord Filled() {
    QuoteRecord quote;
    for (int i = 0; i < kQuoteFieldCount; ++i) quote.Field(i) = "old" + std::to_string(i);
    return quote;
  }

  FakeHttpServer server_;
  FakeQuoteService quotes_;
  CurlHttpClient http_;
};

TEST_F(QuoteClientTest, FetchesStockQuote) {
  QuoteRecord quote;
  ASSERT_TRUE(FetchQuote(http_, server_.host(), "sh600010", quote));
  EXPECT_EQ(quote.Name, "包钢股份");  // sent as GB18030, held as UTF-8
  EXPECT_EQ(quote.Last, "10.290");
  EXPECT_EQ(quote.AskPrice5, "6.20");
  EXPECT_EQ(quote.Date, "2015-03-18");
  EXPECT_EQ(quote.Time, "15:03:05");
  EXPECT_EQ(quote.ChangePct, "5");
  EXPECT_EQ(quote.HighChangePct, "5.61");
  EXPECT_EQ(quote.LowChangePct, "-0.1");
  EXPECT_EQ(quote.Change, "0.49");

  std::vector<FakeRequest> log = server_.Requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].target, "/list=sh600010");
  EXPECT_EQ(log[0].Header("Referer"), "https://finance.sina.com.cn/");
}

TEST_F(QuoteClientTest, FetchesIndexQuote) {
  QuoteRecord quote;
  ASSERT_TRUE(FetchQuote(http_, server_.host(), "sh000001", quote));
  EXPECT_EQ(quote.Name, "上证指数");
  EXPECT_EQ(quote.Time, "15:30:39");
  EXPECT_EQ(quote.ChangePct, "0.41");
  EXPECT_EQ(quote.Change, "13.44");
}

TEST_F(QuoteClientTest, LooksUpNames) {
  EXPECT_EQ(LookupStockName(http_, server_.host(), "sh600010"), "包钢股份");
  EXPECT_EQ(LookupStockName(http_, server_.host(), "sh000001"), "上证指数");
  EXPECT_EQ(LookupStockName(http_, server_.host(), "sz160923"), "");  // unknown: empty payload
  quotes_.SetValues("sh600011", std::vector<std::string>(31, "1"));
  EXPECT_EQ(LookupStockName(http_, server_.host(), "sh600011"), "");
  // The code goes out as given; the service does not know upper case.
  EXPECT_EQ(LookupStockName(http_, server_.host(), "SH600010"), "");
  EXPECT_EQ(server_.Requests().back().target, "/list=SH600010");
}

TEST_F(QuoteClientTest, FailuresLeaveRecordUnchanged) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const std::vector<Case> cases = {
      {"unknown code", [&] { quotes_.Remove("sh600010"); }},
      {"31 values", [&] { quotes_.SetValues("sh600010", std::vector<std::string>(31, "1")); }},
      {"answer for another code", [&] { quotes_.AnswerAs("sh600010", "sh000001"); }},
      {"binary bytes", [&] { quotes_.SetBody("sh600010", std::string("\x00\xff\x81\"=,", 6)); }},
      {"error page", [&] { server_.SetFailure(FakeFailure::ErrorPage); }},
      {"server error", [&] { server_.SetFailure(FakeFailure::ServerError); }},
      {"not found", [&] { server_.SetFailure(FakeFailure::NotFound); }},
      {"connection closed", [&] { server_.SetFailure(FakeFailure::CloseConnection); }},
      {"no answer in time", [&] { server_.SetFailure(FakeFailure::Hang); }},
  };
  QuoteRecord stock = SampleQuote();
  for (const Case& c : cases) {
    c.arrange();
    QuoteRecord quote = Filled();
    EXPECT_FALSE(FetchQuote(http_, server_.host(), "sh600010", quote)) << c.name;
    EXPECT_EQ(quote, Filled()) << c.name;
    EXPECT_EQ(LookupStockName(http_, server_.host(), "sh600010"), "") << c.name;
    // Back to a working service for the next case.
    server_.SetFailure(FakeFailure::None);
    quotes_.Remove("sh600010");
    quotes_.SetQuote("sh600010", stock);
    ASSERT_TRUE(FetchQuote(http_, server_.host(), "sh600010", quote)) << c.name;
  }
}

TEST_F(QuoteClientTest, SlowServiceWithinTimeoutStillAnswers) {
  server_.SetLatency(300ms);
  QuoteRecord quote;
  EXPECT_TRUE(FetchQuote(http_, server_.host(), "sh600010", quote));
  EXPECT_EQ(quote.Name, "包钢股份");
}

TEST(QuoteClientNoServerTest, UnreachableServiceFails) {
  std::string host;
  {
    FakeHttpServer gone;
    host = gone.host();
  }
  CurlHttpClient http(HttpLimits{500, 1000, 1u << 20});
  QuoteRecord quote = SampleQuote();
  const QuoteRecord before = quote;
  EXPECT_FALSE(FetchQuote(http, host, "sh600010", quote));
  EXPECT_EQ(quote, before);
  EXPECT_EQ(LookupStockName(http, host, "sh600010"), "");
}

}  // namespace
}  // namespace qv
