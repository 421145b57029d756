#include "infoviews/chart_images.h"

#include "common/text.h"

namespace qv {

std::string IntradayChartPath(std::string_view code) {
  return "/newchart/min/n/" + PercentEncode(code) + ".gif";
}

std::string DailyChartPath(std::string_view code) {
  return "/newchart/daily/n/" + PercentEncode(code) + ".gif";
}

ChartImages FetchChartImages(HttpClient& http, const std::string& host, std::string_view code) {
  ChartImages images;
  images.intraday = http.Get("http://" + host + IntradayChartPath(code), {kChartReferer});
  images.daily = http.Get("http://" + host + DailyChartPath(code), {kChartReferer});
  return images;
}

}  // namespace qv
