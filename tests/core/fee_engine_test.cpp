#include <gtest/gtest.h>

#include <cmath>

#include "calculator/fee_engine.h"

namespace qv {
namespace {

TEST(FeeEngine, CommissionRoundsThenTakesTheMinimumOfFive) {
  struct Case {
    double amount, rate, want;
  } cases[] = {
      {10000, 0.003, 30},       {10500, 0.003, 31.5},   {1000, 0.003, 5},
      {1666.5, 0.003, 5},       // 4.9995 rounds to 5.00, which is at least 5
      {1666, 0.003, 5},         // 4.998 is below the minimum
      {1700, 0.003, 5.1},       {0, 0.003, 5},          {10000, 0, 5},
      {1764.9999999999998, 0.003, 5.3},  // 100 x 17.65: 5.29499.. lifted by the nudge
      {2775, 0.003, 8.33},      // 8.325, half away from zero
      {-10000, 0.003, 5},       // a negative amount still pays the minimum
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Commission(c.amount, c.rate), c.want) << c.amount << " x " << c.rate;
  }
}

TEST(FeeEngine, StampDutyRoundsWithoutMinimum) {
  EXPECT_DOUBLE_EQ(StampDuty(10500, 0.001), 10.5);
  EXPECT_DOUBLE_EQ(StampDuty(1000, 0.001), 1);
  EXPECT_DOUBLE_EQ(StampDuty(4, 0.001), 0);
  EXPECT_DOUBLE_EQ(StampDuty(10070, 0.001), 10.07);
}

TEST(FeeEngine, TransferFeeFollowsBuyShares) {
  struct Case {
    long long shares;
    double want;
  } cases[] = {{0, 0.6},    {1, 0.6},     {999, 0.6},  {1000, 0.6}, {1001, 0.6},
               {1499, 0.9}, {1500, 0.9},  {2500, 1.5}, {10000, 6},  {100000, 60},
               {-500, 0.6}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TransferFee(c.shares), c.want) << c.shares;
}

TEST(FeeEngine, StampModeByItemText) {
  EXPECT_EQ(StampDutyModeFromText("单边卖收"), StampDutyMode::SellOnly);
  EXPECT_EQ(StampDutyModeFromText("双边收取"), StampDutyMode::BothSides);
  EXPECT_EQ(StampDutyModeFromText("单边买收"), StampDutyMode::BuyOnly);
  EXPECT_EQ(StampDutyModeFromText(""), StampDutyMode::BothSides);
  EXPECT_EQ(StampDutyModeFromText("单边"), StampDutyMode::BothSides);
}

TEST(FeeEngine, AtLeastHasTheTolerance) {
  EXPECT_TRUE(AtLeast(0, 0));
  EXPECT_TRUE(AtLeast(-0.9e-7, 0));
  EXPECT_FALSE(AtLeast(-1.1e-7, 0));
  EXPECT_TRUE(AtLeast(4.99999995, 5));
  EXPECT_FALSE(AtLeast(4.99, 5));
}

TEST(FeeEngine, AmountsTooLargeToHoldCountAsZeroAndAreFlagged) {
  bool overflow = false;
  EXPECT_DOUBLE_EQ(RoundFen(HUGE_VAL, &overflow), 0);  // an amount that overflowed
  EXPECT_TRUE(overflow);
  overflow = false;
  EXPECT_DOUBLE_EQ(RoundFen(1e307, &overflow), 1e307);  // too large to carry fen: kept
  EXPECT_FALSE(overflow);

  SingleTrade trade{1e307, 1000, 1e307, 1000};
  SingleTradeResult r = ComputeSingleTrade(trade, FeeSettings{});
  EXPECT_TRUE(r.overflow);
  for (double v : {r.transferFee, r.stampDutyShown, r.commissionShown, r.purchaseTotal,
                   r.saleTotal, r.profit}) {
    EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(FeeEngine, NoCostPriceWithoutSharesNoRatioWithoutBoughtAmount) {
  SingleTradeResult r = ComputeSingleTrade(SingleTrade{10, 0, 10.5, 0}, FeeSettings{});
  EXPECT_FALSE(r.costPrice.has_value());
  EXPECT_FALSE(r.profitRatio.has_value());
  r = ComputeSingleTrade(SingleTrade{0, 1000, 10.5, 1000}, FeeSettings{});
  EXPECT_TRUE(r.costPrice.has_value());
  EXPECT_FALSE(r.profitRatio.has_value());
  r = ComputeSingleTrade(SingleTrade{10, 1000, 10.5, 1000}, FeeSettings{});
  ASSERT_TRUE(r.costPrice && r.profitRatio);
  EXPECT_DOUBLE_EQ(*r.costPrice, 10.03);
  EXPECT_DOUBLE_EQ(*r.profitRatio, 4.27);
}

}  // namespace
}  // namespace qv
