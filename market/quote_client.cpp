#include "market/quote.h"

namespace qv {
namespace {

std::string RequestQuote(HttpClient& http, const std::string& host, const std::string& code) {
  // The service refuses requests that do not come from its own pages.
  std::string body =
      http.Get("http://" + host + "/list=" + code, {"Referer: https://finance.sina.com.cn/"});
  return DecodeQuoteBody(body);
}

}  // namespace

bool FetchQuote(HttpClient& http, const std::string& host, const std::string& code,
                QuoteRecord& out) {
  return ParseQuoteAnswer(RequestQuote(http, host, code), code, out);
}

std::string LookupStockName(HttpClient& http, const std::string& host, const std::string& code) {
  QuoteRecord scratch;
  if (!ParseQuoteAnswer(RequestQuote(http, host, code), code, scratch)) return {};
  return scratch.Name;
}

}  // namespace qv
