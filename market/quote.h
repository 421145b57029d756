#pragma once
// The quote record and the client of the real-time quote service.
#include <string>
#include <string_view>

#include "platform/http_client.h"

namespace qv {

// Number of fields of a QuoteRecord, and how many of them come from the
// service's comma-separated answer (the rest are derived).
inline constexpr int kQuoteFieldCount = 36;
inline constexpr int kQuoteServiceFieldCount = 32;

// One quote of one stock, every field as text (UTF-8), in the service's order.
struct QuoteRecord {
  std::string Name;
  std::string Open;
  std::string PrevClose;
  std::string Last;
  std::string High;
  std::string Low;
  std::string Bid;
  std::string Ask;
  std::string Volume;  // shares
  std::string Amount;  // yuan
  std::string BidVolume1;
  std::string BidPrice1;
  std::string BidVolume2;
  std::string BidPrice2;
  std::string BidVolume3;
  std::string BidPrice3;
  std::string BidVolume4;
  std::string BidPrice4;
  std::string BidVolume5;
  std::string BidPrice5;
  std::string AskVolume1;
  std::string AskPrice1;
  std::string AskVolume2;
  std::string AskPrice2;
  std::string AskVolume3;
  std::string AskPrice3;
  std::string AskVolume4;
  std::string AskPrice4;
  std::string AskVolume5;
  std::string AskPrice5;
  std::string Date;
  std::string Time;
  // Derived from Last, High, Low against PrevClose.
  std::string ChangePct;
  std::string HighChangePct;
  std::string LowChangePct;
  std::string Change;

  // Field by index 0..kQuoteFieldCount-1; throws std::out_of_range otherwise.
  std::string& Field(int index);
  const std::string& Field(int index) const;

  bool operator==(const QuoteRecord&) const = default;
};

namespace quote_detail {
// Index order of the fields: the service's order, then the derived fields.
using Member = std::string QuoteRecord::*;
inline constexpr Member kFields[kQuoteFieldCount] = {
    &QuoteRecord::Name,          &QuoteRecord::Open,         &QuoteRecord::PrevClose,
    &QuoteRecord::Last,          &QuoteRecord::High,         &QuoteRecord::Low,
    &QuoteRecord::Bid,           &QuoteRecord::Ask,          &QuoteRecord::Volume,
    &QuoteRecord::Amount,        &QuoteRecord::BidVolume1,   &QuoteRecord::BidPrice1,
    &QuoteRecord::BidVolume2,    &QuoteRecord::BidPrice2,    &QuoteRecord::BidVolume3,
    &QuoteRecord::BidPrice3,     &QuoteRecord::BidVolume4,   &QuoteRecord::BidPrice4,
    &QuoteRecord::BidVolume5,    &QuoteRecord::BidPrice5,    &QuoteRecord::AskVolume1,
    &QuoteRecord::AskPrice1,     &QuoteRecord::AskVolume2,   &QuoteRecord::AskPrice2,
    &QuoteRecord::AskVolume3,    &QuoteRecord::AskPrice3,    &QuoteRecord::AskVolume4,
    &QuoteRecord::AskPrice4,     &QuoteRecord::AskVolume5,   &QuoteRecord::AskPrice5,
    &QuoteRecord::Date,          &QuoteRecord::Time,         &QuoteRecord::ChangePct,
    &QuoteRecord::HighChangePct, &QuoteRecord::LowChangePct, &QuoteRecord::Change,
};
[[noreturn]] void ThrowBadFieldIndex(int index);
}  // namespace quote_detail

inline std::string& QuoteRecord::Field(int index) {
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(kQuoteFieldCount)) {
    quote_detail::ThrowBadFieldIndex(index);
  }
  return this->*quote_detail::kFields[index];
}

inline const std::string& QuoteRecord::Field(int index) const {
  return const_cast<QuoteRecord*>(this)->Field(index);
}

// Steps after the request: checks that `bodyUtf8` names `code`
// (case-sensitive), cuts the quoted payload after the first "=", splits it
// at ",", and with at least 32 values fills fields 0..31 and the derived
// fields. Returns false and leaves `out` unchanged otherwise. When PrevClose
// is 0 while Last is not, the three percentages are "0".
bool ParseQuoteAnswer(std::string_view bodyUtf8, std::string_view code, QuoteRecord& out);

// GB18030 answer bytes to UTF-8; the same result as DecodeGb18030, but the
// ASCII stretches around the non-ASCII part are copied without a converter.
std::string DecodeQuoteBody(std::string_view bytes);

// Asks the quote service at `host` ("name" or "name:port") for `code` and
// fills `out`; false with `out` unchanged on any failure.
bool FetchQuote(HttpClient& http, const std::string& host, const std::string& code,
                QuoteRecord& out);

// The stock's name, or the empty text when the code is unknown or the
// service cannot be reached.
std::string LookupStockName(HttpClient& http, const std::string& host, const std::string& code);

// A share count as text in lots of 100 shares, rounded half away from zero.
std::string ToLots(std::string_view shares);

}  // namespace qv
