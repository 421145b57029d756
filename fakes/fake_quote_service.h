#pragma once
// The real-time quote service on a FakeHttpServer: answers "/list=<code>"
// (also several codes joined by ",") in the service's format, GB18030.
// Unknown codes get an empty payload, as the live service sends them.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_http_server.h"
#include "market/quote.h"

namespace qv {

class FakeQuoteService {
 public:
  // Registers its routes on `server`; the routes stay valid after this
  // object is gone (they then answer every code as unknown).
  explicit FakeQuoteService(FakeHttpServer& server);
  ~FakeQuoteService();
  FakeQuoteService(const FakeQuoteService&) = delete;
  FakeQuoteService& operator=(const FakeQuoteService&) = delete;

  // Fields 0..31 of `quote`, then the values the live service appends
  // (33 values for an index, 34 for a stock).
  void SetQuote(const std::string& code, const QuoteRecord& quote);
  // Exactly these values (UTF-8), joined with ",".
  void SetValues(const std::string& code, const std::vector<std::string>& values);
  // The text between the double quotes (UTF-8).
  void SetPayload(const std::string& code, const std::string& payload);
  // The whole answer as raw bytes, sent unchanged.
  void SetBody(const std::string& code, const std::string& bytes);
  // Requests for `code` are answered with the line of `otherCode`.
  void AnswerAs(const std::string& code, const std::string& otherCode);
  // Forget everything set for `code`: it is unknown again.
  void Remove(const std::string& code);

  // Requests seen that asked for `code`, alone or among others.
  std::size_t RequestCount(const std::string& code) const;
  static std::string Path(const std::string& code) { return "/list=" + code; }

 private:
  struct State;
  FakeHttpServer& server_;
  std::shared_ptr<State> state_;
};

}  // namespace qv
