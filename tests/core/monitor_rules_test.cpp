#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "monitor/monitor_rules.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

TEST(MonitorBookLabels, NumberingPerSlot) {
  struct Case {
    int slot, level, want;
  } cases[] = {
      {1, 1, 1}, {1, 5, 5}, {2, 1, 10}, {2, 5, 6}, {3, 1, 15}, {3, 5, 11}, {4, 1, 20}, {4, 5, 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BookLabelNumber(c.slot, c.level), c.want) << c.slot << "/" << c.level;
  }
}

TEST(MonitorPanelTexts, UnitsAndRounding) {
  QuoteRecord q;
  q.Name = "浦发银行";
  q.Amount = "2345678";
  q.Volume = "45678";
  q.BidVolume1 = "250";
  q.BidPrice1 = "10.280";
  q.AskVolume5 = "249";
  q.AskPrice5 = "10.340";
  q.Last = "10.290";
  q.PrevClose = "9.800";
  q.ChangePct = "5";
  q.HighChangePct = "5.61";
  q.LowChangePct = "-0.1";
  q.Date = "2015-04-03";
  q.Time = "14:05:09";
  const SlotPanelTexts t = PanelTexts(q);
  EXPECT_EQ(t.turnover, "235 万元");
  EXPECT_EQ(t.volume, "457 手");
  EXPECT_EQ(t.buyVolume[0], "3");  // a half rounds away from zero, no unit
  EXPECT_EQ(t.sellVolume[4], "2");
  EXPECT_EQ(t.buyPrice[0], "10.280");  // prices as received
  EXPECT_EQ(t.sellPrice[4], "10.340");
  EXPECT_EQ(t.buyVolume[1], "0");  // an empty level
  EXPECT_EQ(t.change, "5%");
  EXPECT_EQ(t.highChange, "5.61%");
  EXPECT_EQ(t.lowChange, "-0.1%");
  EXPECT_EQ(t.time, "2015-04-03 14:05:09");

  EXPECT_EQ(TurnoverText("5000"), "1 万元");
  EXPECT_EQ(TurnoverText("4999"), "0 万元");
  EXPECT_EQ(TurnoverText(""), "0 万元");
}

TEST(MonitorColours, AtOrAbovePreviousCloseIsRed) {
  // Equality is red; captions read as 0.
  PanelColours c = ColourPanel("10.00", "10.50", "9.50", "9.99", "10.00");
  EXPECT_TRUE(c.lastRed);
  EXPECT_TRUE(c.highRed);
  EXPECT_FALSE(c.lowRed);
  EXPECT_FALSE(c.openRed);
  c = ColourPanel("最新:", "最高:", "最低:", "今开:", "昨收:");
  EXPECT_TRUE(c.lastRed && c.highRed && c.lowRed && c.openRed);
  c = ColourPanel("0.000", "0.000", "0.000", "10.1", "10.00");  // suspended
  EXPECT_FALSE(c.lastRed);
  EXPECT_TRUE(c.openRed);
}

TEST(MonitorThreshold, LeadingNumberOrNone) {
  const float inf = INFINITY;
  struct Case {
    const char* text;
    bool number;
    float want;
  } cases[] = {
      {"10.00", true, 10.0f},
      {"10.00元", true, 10.0f},
      {" 9.5", true, 9.5f},
      {"-5", true, -5.0f},
      {"+3", true, 3.0f},
      {"１０．５", true, 10.5f},  // full-width digits and point
      {"1e400", true, inf},      // beyond a float: never reached from below
      {"-1e400", true, -inf},
      {"1e-400", true, 0.0f},
      {"", false, 0},
      {"abc", false, 0},
      {"元", false, 0},
      {"--1", false, 0},
      {".", false, 0},
  };
  for (const Case& c : cases) {
    const std::optional<float> v = ThresholdValue(c.text);
    ASSERT_EQ(v.has_value(), c.number) << c.text;
    if (c.number) {
      EXPECT_EQ(*v, c.want) << c.text;
    }
  }
}

// Runs AlertTest over successive last prices as the monitor tick does,
// latch kept between ticks; returns the ticks (1-based) that fired.
std::vector<int> FiringTicks(const char* comparator, const char* threshold,
                             const std::vector<const char*>& prices, int latch) {
  std::vector<int> fired;
  for (std::size_t i = 0; i < prices.size(); ++i) {
    switch (EvaluateAlert(true, comparator, threshold, prices[i], latch)) {
      case AlertStep::Rearm: latch = 0; break;
      case AlertStep::Fire:
        fired.push_back(static_cast<int>(i) + 1);
        latch = 1;  // RaiseAlert sets it
        break;
      default: break;
    }
  }
  return fired;
}

TEST(MonitorAlertTest, OneAlertPerCrossing) {
  EXPECT_EQ(FiringTicks("≥", "10.00", {"9.98", "10.01", "10.02", "9.99", "10.00"}, 0),
            (std::vector<int>{2, 5}));
  // Suppressed at start (the latch of a fresh start): the first crossing
  // only arms once the price was seen outside the rule.
  EXPECT_EQ(FiringTicks("≥", "10.00", {"10.01", "10.02", "9.99", "10.00"}, 1),
            (std::vector<int>{4}));
  EXPECT_EQ(FiringTicks("≤", "10.00", {"10.00"}, 0), (std::vector<int>{1}));
  EXPECT_EQ(FiringTicks("≤", "10.00", {"10.01", "10.00", "9.00", "10.5", "9.5"}, 1),
            (std::vector<int>{2, 5}));
  // No trade price is never tested, whatever the rule.
  EXPECT_EQ(FiringTicks("≥", "0", {"0.000", "0", "", "abc"}, 0), (std::vector<int>{}));
  EXPECT_EQ(FiringTicks("≥", "1e400", {"9.99", "99999"}, 0), (std::vector<int>{}));
  EXPECT_EQ(FiringTicks("≥", "-5", {"3.2", "3.3"}, 0), (std::vector<int>{1}));
}

TEST(MonitorAlertTest, SkipsAndRulesThatNeverFire) {
  EXPECT_EQ(EvaluateAlert(false, "≥", "10", "11", 0), AlertStep::NotTested);
  EXPECT_EQ(EvaluateAlert(true, "≥", "", "11", 0), AlertStep::NotTested);
  EXPECT_EQ(EvaluateAlert(true, "≥", "abc", "11", 0), AlertStep::NotTested);
  EXPECT_EQ(EvaluateAlert(true, "≥", "10", "0.000", 0), AlertStep::NotTested);
  // Another comparator text neither fires nor re-arms.
  EXPECT_EQ(EvaluateAlert(true, "", "10", "11", 0), AlertStep::NoRule);
  EXPECT_EQ(EvaluateAlert(true, ">=", "10", "9", 1), AlertStep::NoRule);
  EXPECT_EQ(EvaluateAlert(true, "≥", "10", "11", 1), AlertStep::Hold);
  EXPECT_EQ(EvaluateAlert(true, "≥", "10", "9", 1), AlertStep::Rearm);
}

TEST(MonitorAlertTexts, RecordLineAndMail) {
  QuoteRecord q;
  q.Name = "X";
  q.Last = "10.250";
  EXPECT_EQ(AlertRecordLine(q, {2015, 4, 3, 14, 5, 9}), "X的价格：10.250--2015年4月3日14时5分9秒\r\n");
  EXPECT_EQ(AlertRecordLine(q, {2015, 4, 3, 14, 5, 0}), "X的价格：10.250--2015年4月3日14时5分\r\n");
  EXPECT_EQ(AlertMailSubject("X", "10.250"), "X最新价格：10.250");
  EXPECT_EQ(AlertMailBody("X", "10.250", "2015-04-03", "14:05:09"),
            "X最新价格：10.250 2015-04-03 14:05:09");
}

TEST(MonitorSettingsRules, StoredValuesAndDefaults) {
  EXPECT_EQ(ComparatorItemOf("≥"), 0);
  EXPECT_EQ(ComparatorItemOf("≤"), 1);
  EXPECT_EQ(ComparatorItemOf(""), std::nullopt);
  EXPECT_EQ(ComparatorItemOf("\xff\xfe garbage"), std::nullopt);
  EXPECT_TRUE(PopupTickedFrom(""));
  EXPECT_TRUE(PopupTickedFrom("yes"));
  EXPECT_FALSE(PopupTickedFrom("0"));
  EXPECT_FALSE(SoundTickedFrom(""));
  EXPECT_FALSE(SoundTickedFrom("yes"));
  EXPECT_TRUE(SoundTickedFrom("1"));
  EXPECT_EQ(SlotCodeKey(3), "gpdm3");
  EXPECT_EQ(SlotComparatorKey(1), "bjf1");
  EXPECT_EQ(SlotThresholdKey(4), "bjjg4");
}

TEST(MonitorSettingsRules, ReadFromSectionAlter) {
  test::TempDir dir;
  const Settings settings = Settings::InDirectory(dir.path());
  MonitorSettings m = ReadMonitorSettings(settings);  // no file: the defaults
  EXPECT_EQ(m.code[0], "");
  EXPECT_EQ(m.comparatorItem[0], std::nullopt);
  EXPECT_TRUE(m.popup);
  EXPECT_FALSE(m.sound);
  ASSERT_TRUE(settings.Write("alter", "gpdm4", "sh000001"));
  ASSERT_TRUE(settings.Write("alter", "bjf4", "≤"));
  ASSERT_TRUE(settings.Write("alter", "bjjg4", "3000"));
  ASSERT_TRUE(settings.Write("alter", "提示框", "0"));
  ASSERT_TRUE(settings.Write("alter", "播放提示音", "1"));
  m = ReadMonitorSettings(settings);
  EXPECT_EQ(m.code[3], "sh000001");
  EXPECT_EQ(m.comparatorItem[3], 1);
  EXPECT_EQ(m.threshold[3], "3000");
  EXPECT_FALSE(m.popup);
  EXPECT_TRUE(m.sound);
}

}  // namespace
}  // namespace qv
