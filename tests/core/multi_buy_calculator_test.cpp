#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "calculator/multi_buy.h"
#include "common/numbers.h"

namespace qv {
namespace {

MultiBuyFields Position(std::vector<std::string> items, std::string sold, std::string price) {
  MultiBuyFields f;  // rates 3.0 and 1.0, "单边卖收", stamp duty and transfer fee checked
  f.purchases = std::move(items);
  f.soldShares = std::move(sold);
  f.sellPrice = std::move(price);
  return f;
}

const std::vector<std::string> kWorked = {"10|1000", "9|1000"};

TEST(MultiBuy, AddKeepsTheTextsAsTypedAndRefusesEmptyFields) {
  std::vector<std::string> items;
  EXPECT_EQ(AddPurchase(items, "", "500"), AddPurchaseCheck::MissingPrice);
  EXPECT_EQ(AddPurchase(items, "", ""), AddPurchaseCheck::MissingPrice);
  EXPECT_EQ(AddPurchase(items, "9.8", ""), AddPurchaseCheck::MissingCount);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(AddPurchase(items, "9.8", "500"), AddPurchaseCheck::Ok);
  EXPECT_EQ(AddPurchase(items, "10.00", "1e3"), AddPurchaseCheck::Ok);
  EXPECT_EQ(AddPurchase(items, "abc", " 7 "), AddPurchaseCheck::Ok);
  EXPECT_EQ(items, (std::vector<std::string>{"9.8|500", "10.00|1e3", "abc| 7 "}));
  EXPECT_EQ(RecountSoldShares(items), "1507");
}

TEST(MultiBuy, RecountTruncatesTheRunningSum) {
  struct Case {
    std::vector<std::string> items;
    const char* want;
  } cases[] = {
      {{}, "0"},
      {{"10|1000", "9|1000"}, "2000"},
      {{"1|2.7", "1|2.7"}, "4"},   // 2, then 2 + 2.7 = 4
      {{"1|5", "1|-2.5"}, "2"},    // 5 - 2.5 = 2.5, truncated
      {{"1|abc", "1|", "1"}, "0"},
      {{"1|1e30", "1|5"}, "5"},    // a sum beyond a whole number counts as 0
      {{"9|8|500"}, "8"},          // the count is the number after the first "|"
  };
  for (const Case& c : cases) EXPECT_EQ(RecountSoldShares(c.items), c.want) << c.want;
}

TEST(MultiBuy, DeleteRemovesOnlyTheSelectedItem) {
  std::vector<std::string> items = {"10|100", "9.8|200", "9|300"};
  DeletePurchase(items, -1);  // no selection
  DeletePurchase(items, 3);
  EXPECT_EQ(items.size(), 3u);
  EXPECT_EQ(RecountSoldShares(items), "600");
  DeletePurchase(items, 1);
  EXPECT_EQ(items, (std::vector<std::string>{"10|100", "9|300"}));
  EXPECT_EQ(RecountSoldShares(items), "400");
}

TEST(MultiBuy, ItemsSplitAtTheFirstBar) {
  Purchase p = ParsePurchaseItem("9.8|500.9");
  EXPECT_DOUBLE_EQ(p.price, 9.8);
  EXPECT_EQ(p.shares, 500);
  p = ParsePurchaseItem("abc|");
  EXPECT_DOUBLE_EQ(p.price, 0);
  EXPECT_EQ(p.shares, 0);
}

TEST(MultiBuy, ProfitAndRatio) {
  auto fees = [](MultiBuyFields f, void (*change)(FeeFields&)) {
    change(f.fees);
    return f;
  };
  const MultiBuyFields worked = Position(kWorked, "2000", "9.5");
  struct Case {
    const char* what;
    MultiBuyFields fields;
    const char* profit;
    const char* ratio;
  } cases[] = {
      {"worked example at 9.5", worked, "-134.2", "-0.71%"},
      {"worked example at 9.56", Position(kWorked, "2000", "9.56"), "-14.68", "-0.08%"},
      {"worked example at 9.57", Position(kWorked, "2000", "9.57"), "5.24", "0.03%"},
      {"two 100-share purchases pay the minimum commission each",
       Position({"10|100", "9.8|100"}, "200", "10"), "0.8", "0.04%"},
      {"last purchase of 2500 decides the transfer fee: 1.5",
       Position({"10|1000", "10|2500"}, "3500", "10"), "-248", "-0.71%"},
      {"last purchase of 1000 decides the transfer fee: 0.6",
       Position({"10|2500", "10|1000"}, "3500", "10"), "-246.2", "-0.7%"},
      {"no transfer fee",
       fees(Position({"10|1000", "10|2500"}, "3500", "10"),
            [](FeeFields& f) { f.transferFee = false; }),
       "-245", "-0.7%"},
      {"part of the position sold, amount bought of all purchases",
       Position(kWorked, "1000", "9.5"), "-9596.2", "-50.51%"},
      {"stamp on purchases only", fees(worked, [](FeeFields& f) { f.stampMode = "单边买收"; }),
       "-134.2", "-0.71%"},
      {"stamp on both sides", fees(worked, [](FeeFields& f) { f.stampMode = "双边收取"; }),
       "-153.2", "-0.81%"},
      {"stamp duty unchecked", fees(worked, [](FeeFields& f) { f.stampDuty = false; }),
       "-115.2", "-0.61%"},
      {"other fee on each side",
       fees(worked,
            [](FeeFields& f) {
              f.otherFeeCharged = true;
              f.otherFee = "5";
            }),
       "-144.2", "-0.76%"},
      {"nothing paid for the purchases: no ratio", Position({"0|100"}, "100", "1"), "88.7",
       "0.00%"},
      {"non-numeric purchase", Position({"abc|100"}, "100", "1"), "88.7", "0.00%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<MultiBuyLabels> l = RecalculateMultiBuy(c.fields);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->profit, c.profit);
    EXPECT_EQ(l->profitRatio, c.ratio);
    EXPECT_DOUBLE_EQ(l->lastProfit, ToDouble(c.profit));
  }
}

TEST(MultiBuy, EmptyListComputesNothing) {
  EXPECT_FALSE(RecalculateMultiBuy(Position({}, "2000", "9.5")).has_value());
}

TEST(MultiBuy, BadTextGivesNumbers) {
  static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?(e[+-][0-9]+)?%?)");
  const char* bad[] = {"abc", "1.2.3", "-100", "1e308", "1e400", "", ".", "9e18", "nan"};
  for (const char* t : bad) {
    const std::string text(t);
    const MultiBuyFields variants[] = {
        Position({text + "|1000", "9|1000"}, "2000", "9.5"),
        Position({"10|" + text, "9|1000"}, "2000", "9.5"),
        Position({text}, "2000", "9.5"),
        Position(kWorked, text, "9.5"),
        Position(kWorked, "2000", text),
        [&] {
          MultiBuyFields f = Position(kWorked, "2000", "9.5");
          f.fees.commissionRate = text;
          f.fees.stampRate = text;
          f.fees.otherFeeCharged = true;
          f.fees.otherFee = text;
          return f;
        }(),
    };
    for (const MultiBuyFields& f : variants) {
      std::optional<MultiBuyLabels> l = RecalculateMultiBuy(f);
      ASSERT_TRUE(l.has_value());
      EXPECT_TRUE(std::regex_match(l->profit, number)) << t << ": " << l->profit;
      EXPECT_TRUE(std::regex_match(l->profitRatio, number)) << t << ": " << l->profitRatio;
      EXPECT_TRUE(std::isfinite(l->lastProfit));
    }
  }
}

// ---- break-even search ----

TEST(MultiBreakEvenSearch, StartsAtTheLowestPurchasePrice) {
  struct Case {
    std::vector<std::string> items;
    const char* want;
  } cases[] = {
      {{}, "0"},
      {{"10|1000", "9|1000"}, "9"},
      {{"9.8|100", "10|100", "9.9|100"}, "9.8"},
      {{"9.00|100"}, "9"},            // written in the label number form
      {{"0|100", "9|100"}, "9"},      // a price of 0 is replaced by the next one
      {{"-1|100", "9|100"}, "-1"},
      {{"9.00000001|1", "9|1"}, "9.00000001"},  // within 1e-7: not lower
  };
  for (const Case& c : cases) EXPECT_EQ(LowestPurchasePrice(c.items), c.want) << c.want;
}

TEST(MultiBreakEvenSearch, WorkedExamples) {
  struct Case {
    MultiBuyFields fields;
    const char* want;
    int steps;
    const char* profit;
  } cases[] = {
      {Position(kWorked, "2000", ""), "9.57", 57, "5.24"},
      {Position({"10|100", "9.8|100"}, "200", "3"), "10", 20, "0.8"},
      {Position({"9.8|100", "10|100", "9.9|100"}, "300", ""), "10", 20, "1.8"},
      {Position({"0|100", "9|100"}, "200", ""), "9", 0, "881.6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    const MultiBreakEven r = FindMultiBreakEven(c.fields);
    EXPECT_EQ(r.status, BreakEvenStatus::Found);
    EXPECT_EQ(r.breakEven, c.want);
    EXPECT_EQ(r.sellPrice, c.want);
    EXPECT_EQ(r.steps, c.steps);
    ASSERT_TRUE(r.labels.has_value());
    EXPECT_EQ(r.labels->profit, c.profit);
    EXPECT_DOUBLE_EQ(r.lastProfit, ToDouble(c.profit));
  }
}

TEST(MultiBreakEvenSearch, EmptyListShowsZero) {
  const MultiBreakEven r = FindMultiBreakEven(Position({}, "", "9.5"));
  EXPECT_EQ(r.status, BreakEvenStatus::Found);
  EXPECT_EQ(r.breakEven, "0");
  EXPECT_EQ(r.sellPrice, "0");
  EXPECT_FALSE(r.labels.has_value());  // the profit labels stay as they are
  EXPECT_DOUBLE_EQ(r.lastProfit, 0);
}

TEST(MultiBreakEvenSearch, RefusesAPositionWithNothingSold) {
  for (const char* sold : {"", "0", "-200", "abc", "0.5", "1e30"}) {
    const MultiBreakEven r = FindMultiBreakEven(Position(kWorked, sold, "9.5"));
    EXPECT_EQ(r.status, BreakEvenStatus::NoSharesToSell) << sold;
    EXPECT_EQ(r.breakEven, "0.00");
    EXPECT_EQ(r.sellPrice, "9.5");  // nothing written
    EXPECT_FALSE(r.labels.has_value());
    EXPECT_DOUBLE_EQ(r.lastProfit, 0);
  }
}

TEST(MultiBreakEvenSearch, GivesUpWhereNoPriceBreaksEven) {
  MultiBuyFields f = Position(kWorked, "2000", "");
  f.fees.commissionRate = "1000";
  MultiBreakEven r = FindMultiBreakEven(f);
  EXPECT_EQ(r.status, BreakEvenStatus::NotFound);
  EXPECT_EQ(r.steps, kMaxBreakEvenSteps);
  EXPECT_EQ(r.breakEven, "0.00");
  EXPECT_EQ(r.sellPrice, "1009");
  ASSERT_TRUE(r.labels.has_value());
  EXPECT_LT(r.lastProfit, 0);

  r = FindMultiBreakEven(Position({"1e12|1"}, "1", ""));
  EXPECT_EQ(r.status, BreakEvenStatus::NotFound);
  EXPECT_LE(r.steps, 1);

  r = FindMultiBreakEven(Position({"1e307|1000"}, "1000", ""));
  EXPECT_EQ(r.status, BreakEvenStatus::NotFound);
  EXPECT_EQ(r.breakEven, "0.00");
}

}  // namespace
}  // namespace qv
