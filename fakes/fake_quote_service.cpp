#include "fakes/fake_quote_service.h"

#include <map>
#include <mutex>

#include "common/encoding.h"
#include "fakes/quote_answer_format.h"

namespace qv {

struct FakeQuoteService::State {
  std::mutex mutex;
  std::map<std::string, std::string> bodies;  // code -> answer bytes (GB18030)
  std::map<std::string, std::string> aliases;  // code -> code whose answer is sent

  std::string BodyFor(const std::string& code) {
    std::lock_guard lock(mutex);
    std::string key = code;
    if (auto alias = aliases.find(code); alias != aliases.end()) key = alias->second;
    if (auto it = bodies.find(key); it != bodies.end()) return it->second;
    return EncodeGb18030(QuoteAnswerLine(key, ""));
  }
};

FakeQuoteService::FakeQuoteService(FakeHttpServer& server)
    : server_(server), state_(std::make_shared<State>()) {
  std::weak_ptr<State> weak = state_;
  server_.GetPrefix("/list=", [weak](const FakeRequest& request) {
    FakeResponse response;
    response.contentType = "application/javascript; charset=GB18030";
    std::shared_ptr<State> state = weak.lock();
    for (const std::string& code : CodesOfListPath(request.path)) {
      response.body += state ? state->BodyFor(code) : EncodeGb18030(QuoteAnswerLine(code, ""));
    }
    return response;
  });
}

FakeQuoteService::~FakeQuoteService() = default;

void FakeQuoteService::SetQuote(const std::string& code, const QuoteRecord& quote) {
  std::vector<std::string> values = QuoteServiceValues(quote);
  for (std::string& extra : ServiceTrailer(code)) values.push_back(std::move(extra));
  SetValues(code, values);
}

void FakeQuoteService::SetValues(const std::string& code, const std::vector<std::string>& values) {
  SetPayload(code, JoinValues(values));
}

void FakeQuoteService::SetPayload(const std::string& code, const std::string& payload) {
  SetBody(code, EncodeGb18030(QuoteAnswerLine(code, payload)));
}

void FakeQuoteService::SetBody(const std::string& code, const std::string& bytes) {
  std::lock_guard lock(state_->mutex);
  state_->bodies[code] = bytes;
}

void FakeQuoteService::AnswerAs(const std::string& code, const std::string& otherCode) {
  std::lock_guard lock(state_->mutex);
  state_->aliases[code] = otherCode;
}

void FakeQuoteService::Remove(const std::string& code) {
  std::lock_guard lock(state_->mutex);
  state_->bodies.erase(code);
  state_->aliases.erase(code);
}

std::size_t FakeQuoteService::RequestCount(const std::string& code) const {
  std::size_t count = 0;
  for (const FakeRequest& request : server_.Requests()) {
    for (const std::string& asked : CodesOfListPath(request.path)) {
      if (asked == code) {
        ++count;
        break;
      }
    }
  }
  return count;
}

}  // namespace qv
