#pragma once
// The market information that the simulator and the fakes serve: the
// company-news feed in RSS form and the update server's index list
// "/xgzs.txt", whose image addresses point back at the serving host.
#include <string>
#include <string_view>

#include "fakes/fake_http_server.h"

namespace qv {

// An RSS answer with `count` items about `code` (UTF-8), newest first,
// each with a title, a link on `host` and a pubDate; titles use entities
// and CDATA the way real feeds do.
std::string SimNewsFeed(std::string_view code, int count, const std::string& host);

// The index list (GB18030, CR LF) with chart addresses on `host`.
std::string SimIndexList(const std::string& host);

// The indicators of SimIndexList: file name of the chart and its title.
struct SimIndicator {
  const char* name;
  const char* chart;  // under "/indexchart/"
  const char* note;
};
extern const SimIndicator kSimIndicators[6];

// Serves "/finance/company_news" (query q = key, morenews = count, 10 when
// not a number, at most 100) and "/xgzs.txt" on `server`; addresses in the
// answers use the request's Host header.
void AttachInfoFeeds(FakeHttpServer& server);

}  // namespace qv
