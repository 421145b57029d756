#pragma once
// The chart images of a stock on the chart-image service: the intraday
// chart and the daily candlestick chart, GIF.
#include <string>
#include <string_view>

#include "platform/http_client.h"

namespace qv {

// The service answers only requests that come from its finance pages.
inline constexpr const char* kChartReferer = "Referer: https://finance.sina.com.cn/";

// "/newchart/min/n/" + code + ".gif" and "/newchart/daily/n/" + code +
// ".gif". Bytes of the code other than letters, digits and "-._~" are
// percent-encoded, so a code cannot lead elsewhere on the host.
std::string IntradayChartPath(std::string_view code);
std::string DailyChartPath(std::string_view code);

struct ChartImages {
  std::string intraday;  // bytes, empty on a failure
  std::string daily;
};

// Downloads the intraday image, then the daily one, from `host`. Blocks;
// run it on a worker.
ChartImages FetchChartImages(HttpClient& http, const std::string& host, std::string_view code);

}  // namespace qv
