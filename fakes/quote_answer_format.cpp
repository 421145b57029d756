#include "fakes/quote_answer_format.h"

#include "common/text.h"

namespace qv {

bool IsWellFormedStockCode(std::string_view code) {
  if (code.size() != 8) return false;
  if (code.substr(0, 2) != "sh" && code.substr(0, 2) != "sz") return false;
  for (char c : code.substr(2)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool IsIndexCode(std::string_view code) {
  if (!IsWellFormedStockCode(code)) return false;
  return code.substr(0, 5) == "sh000" || code.substr(0, 5) == "sz399";
}

std::vector<std::string> QuoteServiceValues(const QuoteRecord& quote) {
  std::vector<std::string> values;
  values.reserve(kQuoteServiceFieldCount);
  for (int i = 0; i < kQuoteServiceFieldCount; ++i) values.push_back(quote.Field(i));
  return values;
}

std::vector<std::string> ServiceTrailer(std::string_view code) {
  if (IsIndexCode(code)) return {"00"};
  return {"00", "D|1900|2363372.00"};
}

std::string JoinValues(const std::vector<std::string>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    out += values[i];
  }
  return out;
}

std::string QuoteAnswerLine(std::string_view code, std::string_view payload) {
  std::string line = "var hq_str_";
  line += code;
  line += "=\"";
  line += payload;
  line += "\";\n";
  return line;
}

std::vector<std::string> CodesOfListPath(std::string_view path) {
  constexpr std::string_view kPrefix = "/list=";
  if (path.substr(0, kPrefix.size()) != kPrefix) return {};
  std::vector<std::string> codes;
  for (std::string& code : SplitFields(path.substr(kPrefix.size()), ",")) {
    if (!code.empty()) codes.push_back(std::move(code));
  }
  return codes;
}

QuoteRecord SampleQuote() {
  static const char* const kValues[kQuoteServiceFieldCount] = {
      "包钢股份", "5.98",    "5.99",       "6.15",    "6.34",    "5.95",    "6.15",
      "6.16",     "542628944", "3341837325", "239800",  "6.15",    "1033800", "6.14",
      "2408711",  "6.13",    "1719525",    "6.12",    "1001900", "6.11",    "2873590",
      "6.16",     "1481300", "6.17",       "2113716", "6.18",    "1177600", "6.19",
      "2587603",  "6.20",    "2015-03-18", "15:03:05"};
  QuoteRecord quote;
  for (int i = 0; i < kQuoteServiceFieldCount; ++i) quote.Field(i) = kValues[i];
  return quote;
}

}  // namespace qv
