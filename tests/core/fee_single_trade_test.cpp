#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "calculator/single_trade.h"
#include "common/numbers.h"

namespace qv {
namespace {

SingleTradeFields Trade(std::string buyPrice, std::string buyShares, std::string sellPrice,
                        std::string sellShares) {
  SingleTradeFields f;  // rates 3.0 and 1.0, "单边卖收", stamp duty and transfer fee checked
  f.buyPrice = std::move(buyPrice);
  f.buyShares = std::move(buyShares);
  f.sellPrice = std::move(sellPrice);
  f.sellShares = std::move(sellShares);
  return f;
}

struct LabelCase {
  const char* what;
  SingleTradeFields fields;
  // 标签yhs, 标签ghf, 标签yj, 标签hj, 标签cb, 标签mchj, 标签yl, 标签bl
  const char* yhs;
  const char* ghf;
  const char* yj;
  const char* hj;
  const char* cb;
  const char* mchj;
  const char* yl;
  const char* bl;
};

SingleTradeFields With(SingleTradeFields f, void (*change)(FeeFields&)) {
  change(f.fees);
  return f;
}

TEST(SingleTrade, LabelsOfWorkedTrades) {
  const SingleTradeFields base = Trade("10", "1000", "10.5", "1000");
  const LabelCase cases[] = {
      {"worked example", base, "10.5", "0.6", "61.5", "30.6", "10.03", "42.6", "426.8", "4.27%"},
      {"100 shares pay the minimum commission", Trade("10", "100", "10", "100"), "1", "0.6", "10",
       "5.6", "10.06", "6.6", "-12.2", "-1.22%"},
      {"stamp on the purchase only",
       With(base, [](FeeFields& f) { f.stampMode = "单边买收"; }), "10", "0.6", "61.5", "40.6",
       "10.04", "32.1", "427.3", "4.27%"},
      {"stamp on both sides",
       With(base, [](FeeFields& f) { f.stampMode = "双边收取"; }), "20.5", "0.6", "61.5", "40.6",
       "10.04", "42.6", "416.8", "4.17%"},
      {"unknown mode text charges both sides",
       With(base, [](FeeFields& f) { f.stampMode = "xyz"; }), "20.5", "0.6", "61.5", "40.6",
       "10.04", "42.6", "416.8", "4.17%"},
      {"stamp duty unchecked, whatever the mode",
       With(base,
            [](FeeFields& f) {
              f.stampDuty = false;
              f.stampMode = "双边收取";
            }),
       "0", "0.6", "61.5", "30.6", "10.03", "32.1", "437.3", "4.37%"},
      {"transfer fee unchecked (Shenzhen)",
       With(base, [](FeeFields& f) { f.transferFee = false; }), "10.5", "0", "61.5", "30",
       "10.03", "42", "428", "4.28%"},
      {"other fee on each side",
       With(base,
            [](FeeFields& f) {
              f.otherFeeCharged = true;
              f.otherFee = "5";
            }),
       "10.5", "0.6", "61.5", "35.6", "10.04", "47.6", "416.8", "4.17%"},
      {"other fee typed but unchecked", With(base, [](FeeFields& f) { f.otherFee = "5"; }),
       "10.5", "0.6", "61.5", "30.6", "10.03", "42.6", "426.8", "4.27%"},
      {"rates typed as other numbers",
       With(base,
            [](FeeFields& f) {
              f.commissionRate = "2.5";
              f.stampRate = "0.5";
            }),
       "5.25", "0.6", "51.25", "25.6", "10.03", "32.1", "442.3", "4.42%"},
      // Half of the purchase sold: profit and ratio of the sold 1000, fees
      // and cost price of the whole 2000; the transfer fee follows the 2000.
      {"selling part of the purchase", Trade("10", "2000", "11", "1000"), "11", "1.2", "93",
       "61.2", "10.03", "45.2", "923.6", "9.24%"},
      {"transfer fee of 1499 bought, 500 sold", Trade("10", "1499", "10", "500"), "5", "0.9",
       "59.97", "45.87", "10.03", "20.9", "-36.8", "-0.74%"},
      {"half-fen commissions round away from zero", Trade("17.65", "100", "27.75", "100"),
       "2.78", "0.6", "13.63", "5.9", "17.71", "11.71", "992.39", "56.23%"},
      {"empty fields", Trade("", "", "", ""), "0", "0.6", "10", "5.6", "0.00", "5.6", "-11.2",
       "0.00%"},
      {"shares but no prices", Trade("", "1000", "", "1000"), "0", "0.6", "10", "5.6", "0.01",
       "5.6", "-11.2", "0.00%"},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.what);
    const SingleTradeLabels l = RecalculateSingleTrade(c.fields);
    EXPECT_EQ(l.stampDuty, c.yhs);
    EXPECT_EQ(l.transferFee, c.ghf);
    EXPECT_EQ(l.commission, c.yj);
    EXPECT_EQ(l.purchaseTotal, c.hj);
    EXPECT_EQ(l.costPrice, c.cb);
    EXPECT_EQ(l.saleTotal, c.mchj);
    EXPECT_EQ(l.profit, c.yl);
    EXPECT_EQ(l.profitRatio, c.bl);
    EXPECT_DOUBLE_EQ(l.lastProfit, ToDouble(c.yl));
    EXPECT_FALSE(l.overflow);
  }
}

TEST(SingleTrade, TransferFeeFollowsTheBuyShareCount) {
  struct Case {
    const char* buyShares;
    const char* sellShares;
    const char* want;
  } cases[] = {{"999", "999", "0.6"},   {"1000", "1000", "0.6"}, {"1499", "1499", "0.9"},
               {"2500", "2500", "1.5"}, {"2500", "100", "1.5"},  {"999", "5000", "0.6"},
               {"1499.9", "1", "0.9"}};
  for (const Case& c : cases) {
    EXPECT_EQ(RecalculateSingleTrade(Trade("10", c.buyShares, "10", c.sellShares)).transferFee,
              c.want)
        << c.buyShares << " bought, " << c.sellShares << " sold";
  }
}

bool IsLabelNumber(const std::string& text) {
  static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?(e[+-][0-9]+)?%?)");
  return std::regex_match(text, number);
}

TEST(SingleTrade, BadTextInAnyFieldGivesNumbers) {
  const char* bad[] = {"abc", "1.2.3", "-100", "--5", "1e308", "1e400", "", " ", ".", "-",
                       "9999999999999999999999", "1e18", "0x10", "nan", "inf", "１０"};
  using Setter = void (*)(SingleTradeFields&, const char*);
  const Setter setters[] = {
      [](SingleTradeFields& f, const char* t) { f.buyPrice = t; },
      [](SingleTradeFields& f, const char* t) { f.buyShares = t; },
      [](SingleTradeFields& f, const char* t) { f.sellPrice = t; },
      [](SingleTradeFields& f, const char* t) { f.sellShares = t; },
      [](SingleTradeFields& f, const char* t) { f.fees.commissionRate = t; },
      [](SingleTradeFields& f, const char* t) { f.fees.stampRate = t; },
      [](SingleTradeFields& f, const char* t) {
        f.fees.otherFeeCharged = true;
        f.fees.otherFee = t;
      },
  };
  for (const Setter& set : setters) {
    for (const char* text : bad) {
      SingleTradeFields f = Trade("10", "1000", "10.5", "1000");
      set(f, text);
      const SingleTradeLabels l = RecalculateSingleTrade(f);
      for (const std::string* label : {&l.stampDuty, &l.transferFee, &l.commission,
                                       &l.purchaseTotal, &l.costPrice, &l.saleTotal, &l.profit,
                                       &l.profitRatio}) {
        EXPECT_TRUE(IsLabelNumber(*label)) << "\"" << text << "\" gave \"" << *label << "\"";
      }
      EXPECT_TRUE(std::isfinite(l.lastProfit)) << text;
    }
  }
}

TEST(SingleTrade, NumbersAreReadFromTheLeadingDecimalPart) {
  // "1.2.3" reads 1.2; "1000股" reads 1000; "1000.9" shares truncate to 1000.
  EXPECT_EQ(RecalculateSingleTrade(Trade("10.5.5", "1000股", "10.5", "1000.9")).profit,
            RecalculateSingleTrade(Trade("10.5", "1000", "10.5", "1000")).profit);
  // A negative share count computes without fault: the sale becomes a purchase.
  SingleTradeLabels l = RecalculateSingleTrade(Trade("10", "-1000", "10.5", "-1000"));
  EXPECT_EQ(l.costPrice, "9.99");  // (-10000 + 5.6) / -1000
  EXPECT_EQ(l.profit, "-500.7");
}

TEST(SingleTrade, HugeAmountsAreFlaggedAndShowNumbers) {
  SingleTradeLabels l = RecalculateSingleTrade(Trade("1e307", "1000", "1e307", "1000"));
  EXPECT_TRUE(l.overflow);
  EXPECT_TRUE(IsLabelNumber(l.profit));
  EXPECT_TRUE(IsLabelNumber(l.costPrice));
  // Large but holdable amounts show in the label number form.
  l = RecalculateSingleTrade(Trade("1e12", "1000", "1e12", "1000"));
  EXPECT_FALSE(l.overflow);
  EXPECT_EQ(l.commission, "6000000000000");
}

// ---- break-even search ----

TEST(SingleBreakEvenSearch, WorkedExampleEndsAt1008) {
  SingleTradeFields f = Trade("10", "1000", "12", "300");
  const SingleBreakEven r = FindBreakEvenSellPrice(f);
  EXPECT_EQ(r.status, BreakEvenStatus::Found);
  EXPECT_EQ(r.breakEven, "10.08");
  EXPECT_EQ(r.steps, 8);
  EXPECT_EQ(r.fields.sellPrice, "10.08");
  EXPECT_EQ(r.fields.sellShares, "1000");  // the whole purchase is sold
  EXPECT_EQ(r.labels.profit, "8.48");
  EXPECT_DOUBLE_EQ(r.lastProfit, 8.48);
  // One cent lower the trade still loses.
  EXPECT_EQ(RecalculateSingleTrade(Trade("10", "1000", "10.07", "1000")).profit, "-1.48");
}

TEST(SingleBreakEvenSearch, EndsAtTheFirstCentThatBreaksEven) {
  struct Case {
    const char* price;
    const char* shares;
    const char* want;
  } cases[] = {
      {"10", "1000", "10.08"}, {"10", "100", "10.13"},   {"10", "100000", "10.08"},
      {"10.00", "1000", "10.08"},  // the typed text is the first candidate
      {"2000", "1", "2015.27"},  // the profit there is exactly 0
      {"0.5", "200", "0.56"},      {"abc", "1000", "0.02"},
      {"10.005", "1000", "10.085"},  // steps keep the typed third decimal
      {"-1", "1000", "-0.98"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.price) + " x " + c.shares);
    const SingleBreakEven r = FindBreakEvenSellPrice(Trade(c.price, c.shares, "", ""));
    ASSERT_EQ(r.status, BreakEvenStatus::Found);
    EXPECT_EQ(r.breakEven, c.want);
    EXPECT_GE(r.steps, 1);  // the minimum commissions make the buy price lose
    EXPECT_TRUE(AtLeast(r.lastProfit, 0));
    const double before = ToDouble(r.breakEven) - 0.01;
    EXPECT_LT(
        ToDouble(RecalculateSingleTrade(Trade(c.price, c.shares, NumberToText(before), c.shares))
                     .profit),
        0);
  }
}

TEST(SingleBreakEvenSearch, RefusesMissingOrUnsellableShareCount) {
  struct Case {
    const char* price;
    const char* shares;
    BreakEvenStatus want;
  } cases[] = {
      {"10", "", BreakEvenStatus::MissingInput},    {"", "1000", BreakEvenStatus::MissingInput},
      {"", "", BreakEvenStatus::MissingInput},      {"10", "0", BreakEvenStatus::NoSharesToSell},
      {"10", "abc", BreakEvenStatus::NoSharesToSell}, {"10", "-100", BreakEvenStatus::NoSharesToSell},
      {"10", "0.9", BreakEvenStatus::NoSharesToSell}, {"10", " ", BreakEvenStatus::NoSharesToSell},
      {"10", "1e30", BreakEvenStatus::NoSharesToSell},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.price + "\" x \"" + c.shares + "\"");
    const SingleTradeFields f = Trade(c.price, c.shares, "10.5", "300");
    const SingleBreakEven r = FindBreakEvenSellPrice(f);
    EXPECT_EQ(r.status, c.want);
    EXPECT_FALSE(r.computed);
    EXPECT_EQ(r.breakEven, "0.00");
    EXPECT_DOUBLE_EQ(r.lastProfit, 0);
    EXPECT_EQ(r.fields.sellPrice, "10.5");  // nothing written
    EXPECT_EQ(r.fields.sellShares, "300");
  }
}

TEST(SingleBreakEvenSearch, GivesUpWhereNoPriceBreaksEven) {
  // A commission of 100% eats every sale: the profit never rises.
  SingleTradeFields f = Trade("10", "1000", "", "");
  f.fees.commissionRate = "1000";
  SingleBreakEven r = FindBreakEvenSellPrice(f);
  EXPECT_EQ(r.status, BreakEvenStatus::NotFound);
  EXPECT_EQ(r.steps, kMaxBreakEvenSteps);
  EXPECT_EQ(r.breakEven, "0.00");
  EXPECT_LT(r.lastProfit, 0);
  EXPECT_EQ(r.fields.sellPrice, "1010");  // the last price tried stays in the sell box

  // At a price where 0.01 is below the 13 digits shown, a step no longer moves.
  r = FindBreakEvenSellPrice(Trade("1e12", "1", "", ""));
  EXPECT_EQ(r.status, BreakEvenStatus::NotFound);
  EXPECT_LE(r.steps, 1);

  // Amounts too large to hold never count as breaking even.
  r = FindBreakEvenSellPrice(Trade("1e307", "1000", "", ""));
  EXPECT_EQ(r.status, BreakEvenStatus::NotFound);
  EXPECT_EQ(r.breakEven, "0.00");
}

TEST(SingleBreakEvenSearch, NegativeOtherFeeCanBreakEvenAtTheBuyPrice) {
  SingleTradeFields f = Trade("10", "1000", "", "");
  f.fees.otherFeeCharged = true;
  f.fees.otherFee = "-100";
  const SingleBreakEven r = FindBreakEvenSellPrice(f);
  EXPECT_EQ(r.status, BreakEvenStatus::Found);
  EXPECT_EQ(r.breakEven, "10");
  EXPECT_EQ(r.steps, 0);
}

}  // namespace
}  // namespace qv
