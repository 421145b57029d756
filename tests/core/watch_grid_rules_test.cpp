// What the watch-list grid shows: the cells of a row and its colours.
#include <gtest/gtest.h>

#include "watchlist/watch_grid_rules.h"

namespace qv {
namespace {

TEST(WatchGridRulesTest, ColumnsHaveTheirHeadingsAndWidths) {
  int total = 0;
  for (const GridColumn& c : kGridColumns) total += c.width;
  EXPECT_EQ(total, 1209);
  EXPECT_STREQ(kGridColumns[0].heading, "序");
  EXPECT_STREQ(kGridColumns[9].heading, "涨幅%");
  EXPECT_STREQ(kGridColumns[16].heading, "成交额-万元");
  EXPECT_EQ(kGridColumns[18].width, 360);
}

TEST(WatchGridRulesTest, UnrefreshedEntryShowsStoredTextsAndZeroTurnover) {
  WatchEntry e;
  e.Code = "sh600000";
  e.Name = "浦发银行";
  e.EntryPrice = "10.5";
  e.ShareCount = "1000";
  e.BuyReason = "长期持有";
  const GridRowTexts t = MakeGridRowTexts(e, 7);
  EXPECT_EQ(t[0], "7");
  EXPECT_EQ(t[1], "sh600000");
  EXPECT_EQ(t[2], "浦发银行");
  EXPECT_EQ(t[3], "10.5");
  EXPECT_EQ(t[4], "1000");
  for (int c = 5; c <= 15; ++c) EXPECT_EQ(t[c], "") << c;
  EXPECT_EQ(t[16], "0");
  EXPECT_EQ(t[17], "0");
  EXPECT_EQ(t[18], "长期持有");
}

TEST(WatchGridRulesTest, QuoteFieldsGoToTheirColumns) {
  WatchEntry e;
  e.Last = "6.15";
  e.Change = "0.16";
  e.ChangePct = "2.67";
  e.High = "6.34";
  e.HighChangePct = "5.84";
  e.Low = "5.95";
  e.LowChangePct = "-0.67";
  e.Open = "5.98";
  e.PrevClose = "5.99";
  e.Profit = "426.8";
  e.ProfitPct = "4.27";
  e.Amount = "3341837325";
  e.Volume = "542628944";
  const GridRowTexts t = MakeGridRowTexts(e, 1);
  const std::vector<std::string> expected = {"6.15", "0.16", "2.67", "6.34",  "5.84", "5.95",
                                             "-0.67", "5.98", "5.99", "426.8", "4.27"};
  for (int c = 5; c <= 15; ++c) EXPECT_EQ(t[c], expected[c - 5]) << c;
  EXPECT_EQ(t[16], "334184");
  EXPECT_EQ(t[17], "5426289");
}

TEST(WatchGridRulesTest, TurnoverRoundsHalvesAwayFromZero) {
  EXPECT_EQ(AmountInTenThousands("15000"), "2");
  EXPECT_EQ(AmountInTenThousands("14999"), "1");
  EXPECT_EQ(AmountInTenThousands("abc"), "0");
  EXPECT_EQ(AmountInTenThousands("123456789012.5"), "12345679");
}

struct ColourCase {
  const char* what;
  GridColourCells cells;
  GridRowColours expected;
};

TEST(WatchGridRulesTest, ColoursComeFromTheCells) {
  constexpr auto R = kGridRed, G = kGridGreen, W = kGridWhite;
  const std::vector<ColourCase> cases = {
      {"no quote yet", {"", "", "", "", "", ""}, {W, W, W, W, W}},
      {"suspended with a loss", {"0.000", "10", "9", "9.5", "9.8", "-120"}, {W, W, W, W, W}},
      {"up day with a profit", {"10.5", "10.8", "9.9", "10.0", "10.0", "426.8"}, {R, R, G, W, R}},
      {"down day with a loss", {"9.5", "10.1", "9.4", "9.9", "10.0", "-12.2"}, {G, R, G, G, G}},
      {"high equal to the previous close", {"9.8", "10.00", "9.7", "9.9", "10", "0"},
       {G, W, G, G, W}},
      // Single precision: these two texts are the same float.
      {"equal as floats", {"10.1", "10.100000001", "10.1", "10.1", "10.1", ""}, {W, W, W, W, W}},
      {"tiny profits are white", {"1", "1", "1", "1", "1", "0.00000005"}, {W, W, W, W, W}},
      {"tiny losses are white", {"1", "1", "1", "1", "1", "-0.00000005"}, {W, W, W, W, W}},
      {"small profit", {"1", "1", "1", "1", "1", "0.001"}, {W, W, W, W, R}},
      {"small loss", {"1", "1", "1", "1", "1", "-0.001"}, {W, W, W, W, G}},
      {"text that is no number", {"abc", "1", "1", "1", "0.5", "5"}, {W, W, W, W, W}},
  };
  for (const ColourCase& c : cases) EXPECT_EQ(ColoursFromCells(c.cells), c.expected) << c.what;
}

TEST(WatchGridRulesTest, ColourValuesAreTheGridsRgb) {
  // 0x00BBGGRR
  EXPECT_EQ(kGridRed, (47u << 16) | (47u << 8) | 255u);
  EXPECT_EQ(kGridGreen, (60u << 16) | (255u << 8) | 60u);
  EXPECT_EQ(kGridBlue, 255u << 16);
  EXPECT_EQ(kGridLineGrey, (96u << 16) | (96u << 8) | 96u);
}

}  // namespace
}  // namespace qv
