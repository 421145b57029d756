#include "fakes/market_sim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <random>

#include "common/encoding.h"
#include "fakes/info_feeds.h"
#include "fakes/market_names.h"
#include "fakes/quote_answer_format.h"
#include "market/directory_data.h"

namespace qv {
namespace {

// Prices are held in thousandths of a yuan: stocks move in steps of 0.01 and
// are written with 2 decimals, indices move by 0.001 and show 3.
struct Instrument {
  std::string name;
  bool index = false;
  long long tick = 10;
  int decimals = 2;
  long long prevClose = 0, open = 0, last = 0, high = 0, low = 0;
  long long limitUp = 0, limitDown = 0;
  long long volume = 0;  // shares
  double amount = 0;     // yuan
};

std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string PriceText(long long milli, int decimals) {
  char buf[40];
  if (decimals == 2) {
    long long cents = milli / 10;
    std::snprintf(buf, sizeof buf, "%lld.%02lld", cents / 100, cents % 100);
  } else {
    std::snprintf(buf, sizeof buf, "%lld.%03lld", milli / 1000, milli % 1000);
  }
  return buf;
}

// prevClose * (100 +- percent) / 100, rounded half up to a whole tick.
long long LimitPrice(long long prevClose, int percent, long long tick) {
  long long scaled = prevClose * (100 + percent);
  return (scaled + 50 * tick) / (100 * tick) * tick;
}

// Closes near those of early 2026 for names a user knows, in thousandths.
struct KnownClose {
  std::string_view code;
  long long close;
};
constexpr KnownClose kKnownCloses[] = {
    {"sh000001", 3950000},  // 上证指数
    {"sh000300", 4600000},  // 沪深300
    {"sz399001", 13300000}, // 深证成指
    {"sz399006", 3150000},  // 创业板指
    {"sh600000", 11800},    // 浦发银行
    {"sh600036", 42500},    // 招商银行
    {"sh600519", 1450000},  // 贵州茅台
    {"sh600900", 27500},    // 长江电力
    {"sh601318", 60000},    // 中国平安
    {"sh601398", 7800},     // 工商银行
    {"sh601857", 8800},     // 中国石油
    {"sh688981", 115000},   // 中芯国际
    {"sz000001", 11600},    // 平安银行
    {"sz000002", 5000},     // 万科A
    {"sz000333", 78000},    // 美的集团
    {"sz000651", 41000},    // 格力电器
    {"sz000858", 118000},   // 五粮液
    {"sz002594", 98000},    // 比亚迪
    {"sz300059", 23500},    // 东方财富
    {"sz300750", 375000},   // 宁德时代
};

// Same previous close for a code on every run: the known close, else one
// in a range usual for its board.
long long PreviousClose(std::string_view code, std::string_view name) {
  for (const KnownClose& known : kKnownCloses) {
    if (known.code == code) return known.close;
  }
  const long long h = static_cast<long long>(Fnv1a(code) % 1000003);
  auto within = [h](long long lo, long long hi) { return lo + h % (hi - lo + 1); };
  if (IsIndexCode(code)) return within(1000000, 12000000);           // 1000 to 12000 points
  const std::string_view board = code.substr(0, 5);
  long long cents = 0;
  if (name.find("ST") != std::string_view::npos) {
    cents = within(150, 800);                                         // 1.50 to 8.00
  } else if (board == "sh688" || board == "sh689") {
    cents = within(1500, 15000);                                      // STAR: 15 to 150
  } else if (board == "sz300" || board == "sz301") {
    cents = within(800, 8000);                                        // ChiNext: 8 to 80
  } else {
    cents = within(300, 4000);                                        // main boards: 3 to 40
  }
  return cents * 10;
}

// A page of the maker's site: a table of quotes of `codes`.
std::string QuotePage(std::string_view title, const std::vector<std::vector<std::string>>& rows) {
  std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>";
  html += title;
  html += "</title><style>body{background:#000;color:#fff;font-family:sans-serif}"
          "td,th{padding:4px 12px;text-align:right}.up{color:#ff2f2f}.down{color:#3cff3c}"
          "</style></head><body><h2>";
  html += title;
  html += "（模拟行情）</h2><table><tr><th>名称</th><th>代码</th><th>最新</th><th>涨跌</th></tr>";
  for (const std::vector<std::string>& row : rows) {
    html += "<tr><td>" + row[0] + "</td><td>" + row[1] + "</td><td class=\"" + row[4] + "\">" +
            row[2] + "</td><td class=\"" + row[4] + "\">" + row[3] + "</td></tr>";
  }
  html += "</table></body></html>\n";
  return html;
}

}  // namespace

struct MarketSimulator::Impl {
  std::mutex mutex;
  std::mt19937_64 rng;
  std::map<std::string, Instrument, std::less<>> instruments;

  long long Uniform(long long lo, long long hi) {
    return std::uniform_int_distribution<long long>(lo, hi)(rng);
  }

  Instrument Create(const std::string& code) {
    Instrument s;
    s.name = NameOf(code);
    s.index = IsIndexCode(code);
    s.tick = s.index ? 1 : 10;
    s.decimals = s.index ? 3 : 2;
    s.prevClose = PreviousClose(code, s.name);
    int percent = static_cast<int>(std::lround(LimitFraction(code, s.name) * 100));
    s.limitUp = LimitPrice(s.prevClose, percent, s.tick);
    s.limitDown = LimitPrice(s.prevClose, -percent, s.tick);
    long long range = std::max<long long>(1, s.prevClose * 15 / 1000 / s.tick);
    s.open = std::clamp(s.prevClose + Uniform(-range, range) * s.tick, s.limitDown, s.limitUp);
    s.last = s.high = s.low = s.open;
    s.volume = s.index ? Uniform(1000000, 5000000) * 100 : Uniform(100, 5000) * 100;
    s.amount = static_cast<double>(s.volume) * (s.index ? 10.0 : s.open / 1000.0);
    return s;
  }

  // One random step of the last price, never zero, kept within the limits.
  void Move(Instrument& s) {
    long long reach = std::max<long long>(1, s.last * 2 / 1000 / s.tick);
    long long steps = Uniform(1, reach) * (Uniform(0, 1) == 0 ? -1 : 1);
    long long next = std::clamp(s.last + steps * s.tick, s.limitDown, s.limitUp);
    if (next == s.last) next = steps > 0 ? s.last - s.tick : s.last + s.tick;
    s.last = next;
    s.high = std::max(s.high, next);
    s.low = std::min(s.low, next);
    long long traded = s.index ? Uniform(10000, 200000) * 100 : Uniform(1, 300) * 100;
    s.volume += traded;
    s.amount += static_cast<double>(traded) * (s.index ? 10.0 : next / 1000.0);
  }

  std::vector<std::string> Values(const std::string& code, const Instrument& s) {
    std::vector<std::string> v;
    v.reserve(kQuoteServiceFieldCount + 2);
    auto price = [&](long long milli) { return PriceText(milli, s.decimals); };
    v.push_back(s.name);
    v.push_back(price(s.open));
    v.push_back(price(s.prevClose));
    v.push_back(price(s.last));
    v.push_back(price(s.high));
    v.push_back(price(s.low));
    // Best bid at the last price, best ask one step above; levels past the
    // limits stay empty. Indices have no order book.
    auto bidPrice = [&](int level) {
      long long p = s.last - (level - 1) * s.tick;
      return s.index || p < s.limitDown ? 0 : p;
    };
    auto askPrice = [&](int level) {
      long long p = s.last + level * s.tick;
      return s.index || p > s.limitUp ? 0 : p;
    };
    v.push_back(price(bidPrice(1)));
    v.push_back(price(askPrice(1)));
    v.push_back(std::to_string(s.volume));
    v.push_back(std::to_string(std::llround(s.amount)));
    for (int level = 1; level <= 5; ++level) {
      long long p = bidPrice(level);
      v.push_back(std::to_string(p == 0 ? 0 : Uniform(1, 2000) * 100));
      v.push_back(price(p));
    }
    for (int level = 1; level <= 5; ++level) {
      long long p = askPrice(level);
      v.push_back(std::to_string(p == 0 ? 0 : Uniform(1, 2000) * 100));
      v.push_back(price(p));
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    v.push_back(buf);
    std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
    v.push_back(buf);
    for (std::string& extra : ServiceTrailer(code)) v.push_back(std::move(extra));
    return v;
  }

  std::vector<std::string> Step(const std::string& code) {
    if (!IsWellFormedStockCode(code)) return {};
    std::lock_guard lock(mutex);
    auto it = instruments.find(code);
    if (it == instruments.end()) {
      // The first answer shows the opening state.
      it = instruments.emplace(code, Create(code)).first;
    } else {
      Move(it->second);
    }
    return Values(code, it->second);
  }

  // Name, code, last price, change and its class ("up", "down" or "").
  std::vector<std::vector<std::string>> Rows(std::initializer_list<std::string_view> codes) {
    std::vector<std::vector<std::string>> rows;
    for (std::string_view code : codes) {
      std::vector<std::string> v = Step(std::string(code));
      const double last = std::stod(v[3]);
      const double prev = std::stod(v[2]);
      char change[32];
      std::snprintf(change, sizeof change, "%+.2f%%", (last - prev) / prev * 100);
      rows.push_back({v[0], std::string(code), v[3], change,
                      last > prev ? "up" : last < prev ? "down" : ""});
    }
    return rows;
  }

  std::string Answer(std::string_view path) {
    std::string body;
    for (const std::string& code : CodesOfListPath(path)) {
      body += EncodeGb18030(QuoteAnswerLine(code, JoinValues(Step(code))));
    }
    return body;
  }
};

MarketSimulator::MarketSimulator(std::uint64_t seed) : impl_(std::make_shared<Impl>()) {
  impl_->rng.seed(seed != 0 ? seed : std::random_device{}());
}

MarketSimulator::~MarketSimulator() = default;

void MarketSimulator::Attach(FakeHttpServer& server) {
  std::weak_ptr<Impl> weak = impl_;
  server.GetPrefix("/list=", [weak](const FakeRequest& request) {
    FakeResponse response;
    response.contentType = "application/javascript; charset=GB18030";
    if (std::shared_ptr<Impl> impl = weak.lock()) {
      response.body = impl->Answer(request.path);
    } else {
      for (const std::string& code : CodesOfListPath(request.path)) {
        response.body += QuoteAnswerLine(code, "");
      }
    }
    return response;
  });
  // The update server's code directory: the built-in one.
  server.Serve("/dm.txt", std::string(BuiltInDirectoryBytes()), "text/plain; charset=GB18030");
  // The pages of the two web panes on our site.
  auto page = [weak](std::string_view title, auto rows) {
    return [weak, title, rows](const FakeRequest&) {
      FakeResponse response;
      response.contentType = "text/html; charset=utf-8";
      if (std::shared_ptr<Impl> impl = weak.lock()) response.body = QuotePage(title, rows(*impl));
      return response;
    };
  };
  server.Get("/toolddx.htm", page("实时ddx", [](Impl& impl) {
               return impl.Rows({"sh600519", "sh601318", "sh600036", "sz000858", "sz300750",
                                 "sz002594", "sh600000", "sz000002"});
             }));
  server.Get("/dzh.htm", page("大智慧flash", [](Impl& impl) {
               return impl.Rows({"sh000001", "sz399001", "sh000300", "sz399006"});
             }));
  // The news feed and the index list "/xgzs.txt".
  AttachInfoFeeds(server);
}

std::vector<std::string> MarketSimulator::Step(const std::string& code) { return impl_->Step(code); }

std::string MarketSimulator::Answer(std::string_view path) { return impl_->Answer(path); }

double MarketSimulator::LimitFraction(std::string_view code, std::string_view name) {
  if (code.substr(0, 5) == "sz300" || code.substr(0, 5) == "sz301" || code.substr(0, 5) == "sh688" ||
      code.substr(0, 5) == "sh689") {
    return 0.2;
  }
  if (name.find("ST") != std::string_view::npos) return 0.05;
  return 0.1;
}

std::string MarketSimulator::NameOf(std::string_view code) {
  std::string name = BuiltInMarketName(code);
  if (!name.empty()) return name;
  if (!IsWellFormedStockCode(code)) return {};
  return (IsIndexCode(code) ? "模拟指数" : "模拟") + std::string(code.substr(2));
}

}  // namespace qv
