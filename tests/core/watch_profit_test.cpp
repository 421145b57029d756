// The manual profit calculation: what goes into the calculator, what comes
// back, the truncated total and the flags.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/settings.h"
#include "watchlist/fee_profit_calculator.h"
#include "watchlist/profit_totals.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

WatchEntry Holding(std::string code, std::string price, std::string shares, std::string last) {
  WatchEntry e;
  e.Code = std::move(code);
  e.EntryPrice = std::move(price);
  e.ShareCount = std::move(shares);
  e.Last = std::move(last);
  return e;
}

// Records every write and answers with scripted captions, one per stock.
class ScriptedCalculator : public ProfitCalculator {
 public:
  ScriptedCalculator(WatchList& list, std::vector<std::string> profits,
                     std::vector<std::string> ratios = {})
      : list_(list), profits_(std::move(profits)), ratios_(std::move(ratios)) {}

  void SetTransferFee(bool charged) override { Log(charged ? "ghf=1" : "ghf=0"); }
  void SetBuyPrice(const std::string& t) override { Log("单价=" + t); }
  void SetBuyShares(const std::string& t) override { Log("股数=" + t); }
  void SetSellPrice(const std::string& t) override { Log("mcdj=" + t); }
  void SetSellShares(const std::string& t) override {
    Log("mcgs=" + t);
    ++stock_;
  }
  std::string ProfitText() const override { return Pick(profits_, "0"); }
  std::string ProfitRatioText() const override { return Pick(ratios_, "0.00%"); }

  std::vector<std::string> log;
  bool flagsUpThroughout = true;

 private:
  void Log(std::string s) {
    flagsUpThroughout = flagsUpThroughout && list_.RefreshAbortFlag == 1 && list_.RefreshBusyFlag == 1;
    log.push_back(std::move(s));
  }
  std::string Pick(const std::vector<std::string>& v, const char* fallback) const {
    const std::size_t i = stock_ - 1;
    return i < v.size() ? v[i] : fallback;
  }

  WatchList& list_;
  std::vector<std::string> profits_;
  std::vector<std::string> ratios_;
  std::size_t stock_ = 0;
};

void Put(WatchList& list, std::vector<WatchEntry> entries) {
  WatchListChange change(list);
  change.Entries() = std::move(entries);
}

TEST(WatchProfitTest, WritesTheFiveFieldsInOrderAndTakesBackProfitAndRatio) {
  WatchList list;
  Put(list, {Holding("sh600000", "10", "1000", "10.5"), Holding("sz000002", "8.1", "300", "7.9")});
  ScriptedCalculator calc(list, {"426.8", "-31.2"}, {"4.27%", "-1.28%"});
  const long long total = CalculateProfits(list, calc);

  EXPECT_EQ(calc.log, (std::vector<std::string>{"ghf=1", "单价=10", "股数=1000", "mcdj=10.5",
                                                "mcgs=1000", "ghf=0", "单价=8.1", "股数=300",
                                                "mcdj=7.9", "mcgs=300"}));
  EXPECT_EQ(list.Entries()[0].Profit, "426.8");
  EXPECT_EQ(list.Entries()[0].ProfitPct, "4.27");
  EXPECT_EQ(list.Entries()[1].Profit, "-31.2");
  EXPECT_EQ(list.Entries()[1].ProfitPct, "-1.28");
  EXPECT_EQ(total, 394);  // 426, then trunc(426 - 31.2)
  EXPECT_TRUE(calc.flagsUpThroughout);
  EXPECT_EQ(list.RefreshAbortFlag, 0);
  EXPECT_EQ(list.RefreshBusyFlag, 0);
}

TEST(WatchProfitTest, TotalDropsTheFractionAfterEveryStock) {
  struct Case {
    std::vector<std::string> profits;
    long long total;
  };
  const std::vector<Case> cases = {
      {{"0.6", "0.6"}, 0}, {{"10.7", "20.6"}, 30}, {{"-12.8"}, -12}, {{"-0.6", "-0.6"}, 0},
      {{"5", "-7.5"}, -2}, {{}, 0},
  };
  for (const Case& c : cases) {
    WatchList list;
    std::vector<WatchEntry> entries;
    for (std::size_t i = 0; i < c.profits.size(); ++i) {
      entries.push_back(Holding("sh60000" + std::to_string(i), "10", "100", "10"));
    }
    Put(list, entries);
    ScriptedCalculator calc(list, c.profits);
    long long shown = -999;
    EXPECT_EQ(CalculateProfits(list, calc, [&](long long t) { shown = t; }), c.total);
    EXPECT_EQ(shown, c.total);
  }
}

TEST(WatchProfitTest, StocksWithoutHoldingOrPriceGetEmptyProfitCells) {
  WatchList list;
  std::vector<WatchEntry> entries = {
      Holding("sh600000", "", "1000", "10.5"),     // no buy price
      Holding("sh600001", "10", "", "10.5"),       // no share count
      Holding("sh600002", "10", "1000", ""),       // not refreshed
      Holding("sh600003", "10", "1000", "0.000"),  // suspended
      Holding("sh600004", "10", "1000", "10.5"),
  };
  for (WatchEntry& e : entries) {
    e.Profit = "old";
    e.ProfitPct = "old";
  }
  Put(list, entries);
  ScriptedCalculator calc(list, {"7.5"}, {"12.5%"});
  EXPECT_EQ(CalculateProfits(list, calc), 7);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.Entries()[i].Profit, "") << i;
    EXPECT_EQ(list.Entries()[i].ProfitPct, "") << i;
  }
  EXPECT_EQ(list.Entries()[4].Profit, "7.5");
  EXPECT_EQ(list.Entries()[4].ProfitPct, "12.5");
  EXPECT_EQ(calc.log.size(), 5u);
}

TEST(WatchProfitTest, FeeEngineGivesTheCalculatorsFigures) {
  WatchList list;
  Put(list, {Holding("sh600000", "10", "1000", "10.5"), Holding("sz000002", "10", "100", "10")});
  FeeProfitCalculator calc;
  EXPECT_EQ(CalculateProfits(list, calc), 426 - 11);
  // Worked example of the calculator: 500 - 30.6 - 42.6.
  EXPECT_EQ(list.Entries()[0].Profit, "426.8");
  EXPECT_EQ(list.Entries()[0].ProfitPct, "4.27");
  // Shenzhen: no transfer fee; two minimum commissions and the sale's stamp duty.
  EXPECT_EQ(list.Entries()[1].Profit, "-11");
  EXPECT_EQ(list.Entries()[1].ProfitPct, "-1.1");
  // The fields keep the last stock's values.
  EXPECT_EQ(calc.Fields().buyShares, "100");
  EXPECT_FALSE(calc.Fields().fees.transferFee);
}

TEST(WatchProfitTest, FeeFieldsFollowTheSettings) {
  const test::TempDir dir("qv-watch-fees");
  Settings settings = Settings::InDirectory(dir.path());
  std::filesystem::remove(settings.File());

  FeeFields defaults = FeeFieldsFromSettings(settings);
  EXPECT_EQ(defaults.commissionRate, "3.0");
  EXPECT_EQ(defaults.stampRate, "1.0");
  EXPECT_EQ(defaults.otherFee, "0.00");
  EXPECT_FALSE(defaults.otherFeeCharged);
  EXPECT_EQ(defaults.stampMode, "单边卖收");
  EXPECT_TRUE(defaults.stampDuty);

  settings.Write("main", "佣金率", "2.5");
  settings.Write("main", "印花税率", "");
  settings.Write("main", "其他费用", "5");
  settings.Write("main", "其他费用判断", "1");
  settings.Write("main", "印花税买卖判断", "双边收取");
  FeeFields set = FeeFieldsFromSettings(settings);
  EXPECT_EQ(set.commissionRate, "2.5");
  EXPECT_EQ(set.stampRate, "1.0");
  EXPECT_EQ(set.otherFee, "5");
  EXPECT_TRUE(set.otherFeeCharged);
  EXPECT_EQ(set.stampMode, "双边收取");

  settings.Write("main", "印花税买卖判断", "随便");
  EXPECT_EQ(FeeFieldsFromSettings(settings).stampMode, "单边卖收");
}

}  // namespace
}  // namespace qv
