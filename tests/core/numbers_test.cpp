#include <gtest/gtest.h>

#include <cmath>

#include "common/numbers.h"

namespace qv {
namespace {

TEST(ToDouble, LeadingDecimalPart) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"", 0},         {"abc", 0},        {"10.29", 10.29},    {"  3.5", 3.5},
      {"-0.35", -0.35}, {"+2", 2},         {"1.2.3", 1.2},      {"12abc", 12},
      {".5", 0.5},      {"5.", 5},         {"-", 0},            {".", 0},
      {"1e3", 1000},    {"1e", 1},         {"2E-2x", 0.02},     {"1e999", 0},
      {"inf", 0},       {"nan", 0},        {"0x1A", 0},         {"--1", 0},
      {"1,000", 1},     {"10.290", 10.29},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ToDouble(c.text), c.want) << c.text;
}

TEST(ToFloat, SinglePrecision) {
  EXPECT_EQ(ToFloat("10.29"), 10.29f);
  EXPECT_NE(static_cast<double>(ToFloat("10.29")), 10.29);  // held in 32 bits
  EXPECT_EQ(ToFloat("1e39"), 0.0f);                           // does not fit a float
}

TEST(ToInteger, TruncatesTowardZero) {
  EXPECT_EQ(ToInteger("1499.9"), 1499);
  EXPECT_EQ(ToInteger("-2.7"), -2);
  EXPECT_EQ(ToInteger("x"), 0);
  EXPECT_EQ(ToInteger("1e30"), 0);
}

TEST(NearlyEqual, WithinOneTenMillionth) {
  EXPECT_TRUE(NearlyEqual(1.0, 1.0 + 0.9e-7));
  EXPECT_FALSE(NearlyEqual(1.0, 1.0 + 1.1e-7));
  EXPECT_TRUE(IsZeroPrice(0.0));
  EXPECT_TRUE(IsZeroPrice(-1e-8));
  EXPECT_FALSE(IsZeroPrice(0.001));
}

TEST(RoundHalfAway, HalvesAwayFromZeroWithNudge) {
  struct Case {
    double x;
    int n;
    double want;
  } cases[] = {
      {2.5, 0, 3},      {-2.5, 0, -3},      {2.4999, 0, 2},   {1.005, 2, 1.01},
      {2.675, 2, 2.68},  // 2.675 is 2.67499999... in binary; the nudge lifts it
      {-0.125, 2, -0.13}, {10.5, 0, 11},     {0.004, 2, 0},     {-0.004, 2, 0},
      {5.0, 2, 5},       {2.49, 0, 2},      {1e15 + 0.5, 0, 1e15 + 1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(RoundHalfAway(c.x, c.n), c.want) << c.x << " " << c.n;
  }
  EXPECT_FALSE(std::signbit(RoundHalfAway(-0.004, 2)));
  EXPECT_DOUBLE_EQ(RoundHalfAway(1e307, 2), 1e307);  // x * 100 would overflow
  EXPECT_DOUBLE_EQ(RoundHalfAway(-1e300, 2), -1e300);
}

TEST(NumberToText, Percent13g) {
  struct Case {
    double x;
    const char* want;
  } cases[] = {
      {2.30, "2.3"},   {5.00, "5"},    {-0.35, "-0.35"}, {10, "10"},  {0, "0"},
      {-0.0, "0"},     {1.0 / 3, "0.3333333333333"},     {1e15, "1e+15"},
      {123456789012.5, "123456789012.5"}, {HUGE_VAL, "0"}, {NAN, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberToText(c.x), c.want) << c.x;
}

}  // namespace
}  // namespace qv
