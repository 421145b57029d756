#pragma once
// The quote records that tests hand to the fake quote service.
#include <string>

#include "market/quote.h"

namespace qv::test {

// Every service field `fill`, then the name, opening and previous close
// `prevClose`, the last price `last`, and the time 2015-04-03 14:05:09.
inline QuoteRecord BaseQuote(const std::string& name, const std::string& last,
                             const std::string& prevClose = "10", const char* fill = "1") {
  QuoteRecord q;
  for (int i = 0; i < kQuoteServiceFieldCount; ++i) q.Field(i) = fill;
  q.Name = name;
  q.Open = prevClose;
  q.PrevClose = prevClose;
  q.Last = last;
  q.Date = "2015-04-03";
  q.Time = "14:05:09";
  return q;
}

}  // namespace qv::test
