#include <gtest/gtest.h>

#include "infoviews/chart_images.h"

namespace qv {
namespace {

TEST(ChartImages, Paths) {
  EXPECT_EQ(IntradayChartPath("sh600000"), "/newchart/min/n/sh600000.gif");
  EXPECT_EQ(DailyChartPath("sh600000"), "/newchart/daily/n/sh600000.gif");
  // A code from a hand-edited list stays inside the path.
  EXPECT_EQ(IntradayChartPath("../x?y"), "/newchart/min/n/..%2Fx%3Fy.gif");
}

}  // namespace
}  // namespace qv
