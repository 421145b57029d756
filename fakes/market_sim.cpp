#include "fakes/market_sim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <random>

#include "common/encoding.h"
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
    std::uint64_t h = Fnv1a(code);
    // Same previous close for a code on every run: 3.00 to 80.00 yuan, or
    // 1000 to 12000 points.
    s.prevClose = s.index ? 1000000 + static_cast<long long>(h % 11000000)
                          : 10 * (300 + static_cast<long long>(h % 7700));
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
