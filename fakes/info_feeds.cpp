#include "fakes/info_feeds.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "common/encoding.h"
#include "fakes/market_sim.h"

namespace qv {
namespace {

const char* const kHeadlines[] = {
    "%s：董事会决议公告",
    "%s发布年度业绩预告，净利润同比增长",
    "<![CDATA[%s获机构增持 <调研纪要>]]>",
    "%s &amp; 合作伙伴签署战略协议",
    "%s：关于股东减持计划的提示性公告",
    "%s入选&#20013;证指数成分股",
    "%s大宗交易成交一笔",
    "%s：融资余额连续三日增加",
};

std::string Replace(std::string text, const std::string& what) {
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, what);
  return text;
}

std::string RssDate(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %d %02d:%02d:%02d GMT", kDays[tm.tm_wday], tm.tm_mday,
                kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// "SHA:600000" back to "sh600000".
std::string CodeOfKey(std::string key) {
  for (auto [from, to] : {std::pair<const char*, const char*>{"SHA:", "sh"}, {"SHE:", "sz"}}) {
    if (key.rfind(from, 0) == 0) return to + key.substr(4);
  }
  return key;
}

}  // namespace

const SimIndicator kSimIndicators[6] = {
    {"道琼斯工业指数", "dji", "美国道琼斯工业平均指数，30家大型公司"},
    {"纳斯达克指数", "ixic", "美国纳斯达克综合指数，科技股为主"},
    {"恒生指数", "hsi", "香港恒生指数，港股蓝筹"},
    {"日经225指数", "n225", "日本日经225指数"},
    {"国际原油", "oil", "纽约原油期货，美元/桶"},
    {"美元兑人民币", "usdcny", "美元兑人民币汇率中间价"},
};

std::string SimNewsFeed(std::string_view code, int count, const std::string& host) {
  std::string name = MarketSimulator::NameOf(code);
  if (name.empty()) name = std::string(code);
  std::string feed =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
      "<title>" + name + " - 公司新闻</title><link>http://" + host + "/</link>\n";
  const std::time_t now = std::time(nullptr);
  for (int i = 0; i < count; ++i) {
    const std::string title =
        Replace(kHeadlines[static_cast<std::size_t>(i) % std::size(kHeadlines)], name);
    feed += "<item><title>" + title + "</title><link>http://" + host + "/news/" +
            std::string(code) + "/" + std::to_string(i + 1) + ".html</link><pubDate>" +
            RssDate(now - static_cast<std::time_t>(i) * 7 * 3600) + "</pubDate></item>\n";
  }
  feed += "</channel></rss>\n";
  return feed;
}

std::string SimIndexList(const std::string& host) {
  std::string text;
  for (const SimIndicator& i : kSimIndicators) {
    text += std::string(i.name) + "|http://" + host + "/indexchart/" + i.chart + ".png|" + i.note +
            "\r\n";
  }
  return EncodeGb18030(text);
}

void AttachInfoFeeds(FakeHttpServer& server) {
  server.Get("/finance/company_news", [](const FakeRequest& request) {
    const auto q = request.query.find("q");
    const auto n = request.query.find("morenews");
    int count = 10;
    if (n != request.query.end() && !n->second.empty()) {
      char* end = nullptr;
      const long v = std::strtol(n->second.c_str(), &end, 10);
      if (*end == '\0' && v >= 0) count = static_cast<int>(std::min(v, 100L));
    }
    FakeResponse response;
    response.contentType = "application/rss+xml; charset=UTF-8";
    response.body = SimNewsFeed(CodeOfKey(q == request.query.end() ? "" : q->second), count,
                                request.Header("Host"));
    return response;
  });
  server.Get("/xgzs.txt", [](const FakeRequest& request) {
    FakeResponse response;
    response.contentType = "text/plain; charset=GB18030";
    response.body = SimIndexList(request.Header("Host"));
    return response;
  });
}

}  // namespace qv
