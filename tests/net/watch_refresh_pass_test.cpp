// The refresh pass against the fake quote service on 127.0.0.1: list order,
// answers that move, fail, time out or name another code, and stopping.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_http_server.h"
#include "fakes/fake_quote_service.h"
#include "platform/curl_http_client.h"
#include "support/test_quote.h"
#include "watchlist/watch_list.h"

namespace qv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::BaseQuote;

class WatchRefreshPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    codes_ = {"sh600000", "sz000002", "sh601398", "sz300750"};
    WatchListChange change(list_);
    for (const std::string& code : codes_) {
      WatchEntry e;
      e.Code = code;
      change.Entries().push_back(e);
      service_.SetQuote(code, BaseQuote("名" + code, "10.5"));
    }
  }

  WatchList::FetchFn Fetch(CurlHttpClient& http) {
    return [this, &http](const std::string& code, QuoteRecord& quote) {
      return FetchQuote(http, server_.host(), code, quote);
    };
  }

  // Codes asked for, in order; a request the client repeated at once on a
  // fresh connection counts once.
  std::vector<std::string> RequestedCodes() const {
    std::vector<std::string> codes;
    for (const FakeRequest& r : server_.Requests()) {
      std::string code = r.path.substr(6);
      if (codes.empty() || codes.back() != code) codes.push_back(std::move(code));
    }
    return codes;
  }

  FakeHttpServer server_;
  FakeQuoteService service_{server_};
  CurlHttpClient http_;
  WatchList list_;
  std::vector<std::string> codes_;
};

TEST_F(WatchRefreshPassTest, FetchesEveryStockInListOrderThenCompletes) {
  int completed = 0;
  int busyWhileCompleting = -1;
  EXPECT_TRUE(list_.RunRefreshPass(Fetch(http_), [&] {
    ++completed;
    busyWhileCompleting = list_.RefreshBusyFlag;
  }));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(busyWhileCompleting, 1);
  EXPECT_EQ(list_.RefreshBusyFlag, 0);
  EXPECT_EQ(RequestedCodes(), codes_);
  for (const WatchEntry& e : list_.Snapshot()) {
    EXPECT_EQ(e.Name, "名" + e.Code);
    EXPECT_EQ(e.Last, "10.5");
    EXPECT_EQ(e.ChangePct, "5");
  }
}

TEST_F(WatchRefreshPassTest, NextPassShowsTheMovedPrices) {
  ASSERT_TRUE(list_.RunRefreshPass(Fetch(http_)));
  service_.SetQuote("sz000002", BaseQuote("名sz000002", "9.8"));
  ASSERT_TRUE(list_.RunRefreshPass(Fetch(http_)));
  const std::vector<WatchEntry> entries = list_.Snapshot();
  EXPECT_EQ(entries[1].Last, "9.8");
  EXPECT_EQ(entries[1].ChangePct, "-2");
  EXPECT_EQ(entries[0].Last, "10.5");
}

// A stock whose quote cannot be had keeps its last quote; the pass goes on.
TEST_F(WatchRefreshPassTest, FailedAnswersKeepThePreviousQuote) {
  struct Case {
    const char* what;
    std::function<void()> breakIt;
  };
  const std::string code = "sz000002";
  const std::vector<Case> cases = {
      {"server error", [&] { server_.SetFailure(FakeFailure::ServerError, "/list=" + code); }},
      {"error page", [&] { server_.SetFailure(FakeFailure::ErrorPage, "/list=" + code); }},
      {"dropped connection",
       [&] { server_.SetFailure(FakeFailure::CloseConnection, "/list=" + code); }},
      {"answer for another code", [&] { service_.AnswerAs(code, "sh600000"); }},
      {"unknown code", [&] { service_.Remove(code); }},
      {"cut payload", [&] { service_.SetPayload(code, "名,1,2,3"); }},
  };
  for (const Case& c : cases) {
    server_.SetFailure(FakeFailure::None, "/list=" + code);
    service_.Remove(code);
    service_.SetQuote(code, BaseQuote("名" + code, "10.5"));
    ASSERT_TRUE(list_.RunRefreshPass(Fetch(http_))) << c.what;
    c.breakIt();
    for (const char* other : {"sh600000", "sh601398", "sz300750"}) {
      service_.SetQuote(other, BaseQuote("名" + std::string(other), "11"));
    }
    server_.ClearLog();
    ASSERT_TRUE(list_.RunRefreshPass(Fetch(http_))) << c.what;
    EXPECT_EQ(RequestedCodes(), codes_) << c.what;
    const std::vector<WatchEntry> entries = list_.Snapshot();
    EXPECT_EQ(entries[1].Name, "名" + code) << c.what;
    EXPECT_EQ(entries[1].Last, "10.5") << c.what;
    EXPECT_EQ(entries[0].Last, "11") << c.what;
    EXPECT_EQ(entries[2].Last, "11") << c.what;
    EXPECT_EQ(entries[3].Last, "11") << c.what;
  }
}

TEST_F(WatchRefreshPassTest, ServiceThatStopsAnsweringCostsOneTimeOutPerStock) {
  CurlHttpClient quick(HttpLimits{500, 300});
  server_.SetFailure(FakeFailure::Hang, "/list=sh601398");
  const auto start = Clock::now();
  EXPECT_TRUE(list_.RunRefreshPass(Fetch(quick)));
  const auto took = Clock::now() - start;
  EXPECT_GE(took, 250ms);
  EXPECT_LT(took, 3s);
  EXPECT_EQ(RequestedCodes(), codes_);
  const std::vector<WatchEntry> entries = list_.Snapshot();
  EXPECT_TRUE(entries[2].Last.empty());
  EXPECT_EQ(entries[3].Last, "10.5");
}

TEST_F(WatchRefreshPassTest, AbortFlagSetBeforehandMakesNoRequest) {
  list_.RefreshAbortFlag = 1;
  bool completed = false;
  EXPECT_FALSE(list_.RunRefreshPass(Fetch(http_), [&] { completed = true; }));
  EXPECT_FALSE(completed);
  EXPECT_EQ(server_.RequestCount(), 0u);
  EXPECT_EQ(list_.RefreshBusyFlag, 0);
}

TEST_F(WatchRefreshPassTest, StopDuringAStockEndsThePassBeforeTheNext) {
  server_.SetLatency(200ms);
  std::atomic<bool> completed{false};
  auto pass = std::async(std::launch::async, [&] {
    return list_.RunRefreshPass(Fetch(http_), [&] { completed = true; });
  });
  const auto deadline = Clock::now() + 5s;
  while (server_.RequestCount() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(server_.RequestCount(), 1u);
  list_.RefreshAbortFlag = 1;
  EXPECT_FALSE(pass.get());
  EXPECT_FALSE(completed);
  EXPECT_EQ(server_.RequestCount(), 1u);
  EXPECT_EQ(list_.RefreshBusyFlag, 0);
  // The stock in flight was finished and kept.
  EXPECT_EQ(list_.Snapshot()[0].Last, "10.5");
  EXPECT_TRUE(list_.Snapshot()[1].Last.empty());
}

}  // namespace
}  // namespace qv
