#pragma once
// Chart pictures drawn by the simulator (PNG): the intraday and daily
// charts of a stock as the chart-image service serves them, and the chart
// of an indicator of the index list. Drawn on QImage; text is drawn only
// when a QGuiApplication exists.
#include <cstdint>
#include <string>
#include <string_view>

#include "fakes/fake_http_server.h"

namespace qv {

// 360 x 222: a day of minute prices of `code` around its previous close.
// `round` moves the walk, so a reload shows a changed picture.
std::string DrawIntradayChart(std::string_view code, std::uint64_t round);
// 360 x 224: sixty daily candles of `code` with a five-day average.
std::string DrawDailyChart(std::string_view code, std::uint64_t round);
// 360 x 200: a line chart of the indicator `name`.
std::string DrawIndexChart(std::string_view name);

// Serves "/newchart/min/n/<code>.gif", "/newchart/daily/n/<code>.gif" and
// "/indexchart/<name>.png" on `server`; the stock charts change every ten
// seconds.
void AttachChartImages(FakeHttpServer& server);

}  // namespace qv
