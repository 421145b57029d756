#pragma once
// The answer lines of the real-time quote service, as the fakes send them:
//   var hq_str_sh600010="包钢股份,5.98,...,2015-03-18,15:03:05,00";
#include <string>
#include <string_view>
#include <vector>

#include "market/quote.h"

namespace qv {

// "sh" or "sz" followed by six digits.
bool IsWellFormedStockCode(std::string_view code);
// Index codes: sh000xxx and sz399xxx.
bool IsIndexCode(std::string_view code);

// Fields 0..31 of `quote`.
std::vector<std::string> QuoteServiceValues(const QuoteRecord& quote);

// The values after the 32nd that the live service sends today: a status
// "00" for every code, and for stocks one more like "D|1900|2363372.00".
std::vector<std::string> ServiceTrailer(std::string_view code);

// One answer line (UTF-8), ending in ";\n"; values joined with ",".
std::string QuoteAnswerLine(std::string_view code, std::string_view payload);
std::string JoinValues(const std::vector<std::string>& values);

// The codes of a request path "/list=sh600000,sz000001" (empty ones dropped).
std::vector<std::string> CodesOfListPath(std::string_view path);

// A plausible record of a stock at the close, from a real 2015 answer.
QuoteRecord SampleQuote();

}  // namespace qv
