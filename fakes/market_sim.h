#pragma once
// A moving market for the quote service's "/list=" requests: every
// well-formed code ("sh"/"sz" and six digits) has a quote whose last price
// takes one random step per request, within the day's price limit around
// the previous close. Names come from the built-in tables; unknown codes get
// a made-up name. Malformed codes get the empty payload of an unknown code.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/fake_http_server.h"

namespace qv {

class MarketSimulator {
 public:
  // `seed` 0 takes a random seed.
  explicit MarketSimulator(std::uint64_t seed = 0);
  ~MarketSimulator();
  MarketSimulator(const MarketSimulator&) = delete;
  MarketSimulator& operator=(const MarketSimulator&) = delete;

  // Answers "/list=<code>[,<code>...]" on `server` from now on. The route
  // outlives this object only as far as answering every code as unknown.
  // Also serves the update server's "/dm.txt" (the built-in code directory),
  // its "/xgzs.txt" and the news feed (fakes/info_feeds.h), and our site's
  // pages of the two web panes, "/toolddx.htm" and "/dzh.htm" (tables of
  // moving quotes).
  void Attach(FakeHttpServer& server);

  // Takes one step for `code` and gives its answer values (UTF-8): 32
  // quote values and the live service's trailing values. Empty for a
  // malformed code.
  std::vector<std::string> Step(const std::string& code);
  // The answer body (GB18030) of a "/list=..." path, stepping each code.
  std::string Answer(std::string_view path);

  // The day's limit as a fraction of the previous close: 0.2 for ChiNext
  // (sz300, sz301) and STAR (sh688, sh689) codes, otherwise 0.05 for names
  // containing "ST", otherwise 0.1.
  static double LimitFraction(std::string_view code, std::string_view name);
  // The name the simulator gives `code`.
  static std::string NameOf(std::string_view code);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace qv
