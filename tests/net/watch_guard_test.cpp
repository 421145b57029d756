// The list guard: changes of the watch list while refresh passes run against
// a slow quote service. A change waits while a pass is inside a stock, the
// pass ends before its next stock, and no quote lands in another entry.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_http_server.h"
#include "fakes/market_sim.h"
#include "platform/curl_http_client.h"
#include "watchlist/watch_list.h"

namespace qv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string CodeNumber(int i) { return (i % 2 ? "sh" : "sz") + std::to_string(600000 + i); }

class WatchGuardTest : public ::testing::Test {
 protected:
  void SetUp() override { market_.Attach(server_); }

  // FetchQuote, counting the fetches under way and noting any that runs
  // while a change is inside its body.
  WatchList::FetchFn Fetch() {
    return [this](const std::string& code, QuoteRecord& quote) {
      ++inFetch_;
      if (inChangeBody_) ++violations_;
      const bool ok = FetchQuote(http_, server_.host(), code, quote);
      if (inChangeBody_) ++violations_;
      lastFetchEnd_ = Clock::now().time_since_epoch().count();
      --inFetch_;
      return ok;
    };
  }

  FakeHttpServer server_;
  MarketSimulator market_{42};
  CurlHttpClient http_;
  WatchList list_;
  std::atomic<int> inFetch_{0};
  std::atomic<bool> inChangeBody_{false};
  std::atomic<int> violations_{0};
  std::atomic<long long> lastFetchEnd_{0};
};

TEST_F(WatchGuardTest, ChangeWaitsForTheStockInFlightAndStopsThePass) {
  {
    WatchListChange change(list_);
    for (int i = 0; i < 3; ++i) change.Entries().push_back(WatchEntry{});
    for (int i = 0; i < 3; ++i) change.Entries()[i].Code = CodeNumber(i);
  }
  server_.SetLatency(300ms);
  auto pass = std::async(std::launch::async, [&] { return list_.RunRefreshPass(Fetch()); });
  const auto deadline = Clock::now() + 5s;
  while (server_.RequestCount() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(server_.RequestCount(), 1u);

  int waitingCalls = 0;
  {
    WatchListChange change(list_, [&] { ++waitingCalls; });
    const long long now = Clock::now().time_since_epoch().count();
    EXPECT_EQ(inFetch_, 0);
    EXPECT_GT(lastFetchEnd_.load(), 0);
    EXPECT_LE(lastFetchEnd_.load(), now);
    change.Entries().erase(change.Entries().begin());
  }
  EXPECT_GT(waitingCalls, 10);  // it waited while handling its callback
  EXPECT_FALSE(pass.get());
  EXPECT_EQ(server_.RequestCount(), 1u);
  EXPECT_EQ(list_.RefreshAbortFlag, 0);
  EXPECT_EQ(list_.RefreshBusyFlag, 0);
  // The stock fetched before the change kept its quote until it was removed;
  // the others were never fetched.
  for (const WatchEntry& e : list_.Snapshot()) EXPECT_TRUE(e.Last.empty()) << e.Code;
}

// A change begun while the pass is inside a stock stops the pass before its
// next stock, also when it has already ended by the time the pass looks.
TEST_F(WatchGuardTest, ChangeBegunDuringAStockStopsThePass) {
  {
    WatchListChange change(list_);
    for (int i = 0; i < 3; ++i) {
      WatchEntry e;
      e.Code = CodeNumber(i);
      change.Entries().push_back(e);
    }
  }
  std::promise<void> changed;
  std::future<void> changedF = changed.get_future();
  std::thread changer;
  int fetches = 0;
  auto pass = std::async(std::launch::async, [&] {
    return list_.RunRefreshPass([&](const std::string&, QuoteRecord&) {
      if (++fetches == 1) {
        changer = std::thread([&] {
          {
            WatchListChange change(list_);
            std::swap(change.Entries()[1], change.Entries()[2]);
          }
          changed.set_value();
        });
        std::this_thread::sleep_for(50ms);
      }
      return false;
    });
  });
  EXPECT_FALSE(pass.get());
  changedF.wait();
  changer.join();
  EXPECT_EQ(fetches, 1);
  EXPECT_EQ(list_.Snapshot()[1].Code, CodeNumber(2));
  EXPECT_EQ(list_.RefreshBusyFlag, 0);
}

// A profit calculation raises and lowers the flags without waiting; the pass
// that was inside a stock meanwhile still ends before the next one, and the
// busy flag stays up until it has.
TEST_F(WatchGuardTest, ProfitCalculationDuringAStockStopsThePass) {
  {
    WatchListChange change(list_);
    for (int i = 0; i < 3; ++i) {
      WatchEntry e;
      e.Code = CodeNumber(i);
      change.Entries().push_back(e);
    }
  }
  int fetches = 0;
  int busyAfterCalculation = -1;
  EXPECT_FALSE(list_.RunRefreshPass([&](const std::string&, QuoteRecord&) {
    if (++fetches == 1) {
      list_.BeginProfitCalculation();
      list_.EndProfitCalculation();
      busyAfterCalculation = list_.RefreshBusyFlag;
    }
    return false;
  }));
  EXPECT_EQ(fetches, 1);
  EXPECT_EQ(busyAfterCalculation, 1);
  EXPECT_EQ(list_.RefreshAbortFlag, 0);
  EXPECT_EQ(list_.RefreshBusyFlag, 0);
}

// A pass that starts while a change is under way touches nothing and ends.
TEST_F(WatchGuardTest, PassStartedDuringAChangeEndsAtOnce) {
  {
    WatchListChange change(list_);
    change.Entries().resize(3);
  }
  list_.BeginChange();
  list_.MutableEntries().emplace_back();
  int fetches = 0;
  auto pass = std::async(std::launch::async, [&] {
    return list_.RunRefreshPass([&](const std::string&, QuoteRecord&) { return ++fetches > 0; });
  });
  EXPECT_FALSE(pass.get());
  list_.MutableEntries().emplace_back();
  list_.RefreshAbortFlag = 0;
  list_.EndChange();
  EXPECT_EQ(fetches, 0);
  EXPECT_EQ(list_.RefreshBusyFlag, 0);
  EXPECT_EQ(list_.Size(), 5u);
}

TEST_F(WatchGuardTest, EditsWhilePassesRunNeverMixUpEntries) {
  server_.SetLatency(2ms);  // on top of the fake's own delay on a kept-alive connection
  std::vector<WatchEntry> model;  // what the list must hold, kept by this thread
  {
    WatchListChange change(list_);
    for (int i = 0; i < 10; ++i) {
      WatchEntry e;
      e.Code = CodeNumber(i);
      e.EntryPrice = std::to_string(i);
      change.Entries().push_back(e);
      model.push_back(e);
    }
  }

  std::atomic<bool> stop{false};
  std::atomic<int> completed{0};
  std::atomic<int> stopped{0};
  std::thread passes([&] {
    while (!stop) {
      if (list_.RunRefreshPass(Fetch())) ++completed;
      else ++stopped;
    }
  });

  std::mt19937 rng(7);
  int next = 100;
  auto check = [&] {
    const std::vector<WatchEntry> now = list_.Snapshot();
    ASSERT_EQ(now.size(), model.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
      ASSERT_EQ(now[i].Code, model[i].Code);
      ASSERT_EQ(now[i].EntryPrice, model[i].EntryPrice);
      ASSERT_EQ(now[i].BuyReason, model[i].BuyReason);
      // A quote in an entry is that entry's own.
      if (!now[i].Name.empty()) {
        ASSERT_EQ(now[i].Name, MarketSimulator::NameOf(now[i].Code));
      }
    }
  };

  for (int burst = 0; burst < 10; ++burst) {
    for (int k = 0; k < 12; ++k) {
      WatchListChange change(list_);
      inChangeBody_ = true;
      if (inFetch_ != 0) ++violations_;
      std::vector<WatchEntry>& entries = change.Entries();
      const int kind = static_cast<int>(rng() % 4);
      const std::size_t at = model.empty() ? 0 : rng() % model.size();
      if (kind == 0 || model.size() < 5) {
        WatchEntry e;
        e.Code = CodeNumber(next++);
        e.EntryPrice = "new";
        entries.push_back(e);
        model.push_back(e);
      } else if (kind == 1) {
        entries.erase(entries.begin() + static_cast<long>(at));
        model.erase(model.begin() + static_cast<long>(at));
      } else if (kind == 2 && at + 1 < model.size()) {
        std::swap(entries[at], entries[at + 1]);
        std::swap(model[at], model[at + 1]);
      } else {
        entries[at].BuyReason = "理由" + std::to_string(k);
        model[at].BuyReason = entries[at].BuyReason;
      }
      inChangeBody_ = false;
      if (rng() % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 4));
    }
    check();
    if (HasFatalFailure()) break;
    // Quiet time in which passes get through the whole list.
    const int before = completed;
    const auto until = Clock::now() + 3s;
    while (completed < before + 1 && Clock::now() < until) std::this_thread::sleep_for(2ms);
    check();
    if (HasFatalFailure()) break;
  }
  stop = true;
  passes.join();

  EXPECT_EQ(violations_, 0);
  EXPECT_GE(completed, 10);
  EXPECT_GT(stopped, 0);
  EXPECT_EQ(list_.RefreshBusyFlag, 0);
  // After quiet passes every entry carries its own quote.
  for (const WatchEntry& e : list_.Snapshot()) {
    EXPECT_EQ(e.Name, MarketSimulator::NameOf(e.Code)) << e.Code;
    EXPECT_FALSE(e.Last.empty()) << e.Code;
  }
}

}  // namespace
}  // namespace qv
