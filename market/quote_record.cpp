#include <stdexcept>

#include "market/quote.h"

namespace qv {
namespace {

using Member = std::string QuoteRecord::*;

// Index order of the fields: the service's order, then the derived fields.
constexpr Member kFields[kQuoteFieldCount] = {
    &QuoteRecord::Name,          &QuoteRecord::Open,       &QuoteRecord::PrevClose,
    &QuoteRecord::Last,          &QuoteRecord::High,       &QuoteRecord::Low,
    &QuoteRecord::Bid,           &QuoteRecord::Ask,        &QuoteRecord::Volume,
    &QuoteRecord::Amount,        &QuoteRecord::BidVolume1, &QuoteRecord::BidPrice1,
    &QuoteRecord::BidVolume2,    &QuoteRecord::BidPrice2,  &QuoteRecord::BidVolume3,
    &QuoteRecord::BidPrice3,     &QuoteRecord::BidVolume4, &QuoteRecord::BidPrice4,
    &QuoteRecord::BidVolume5,    &QuoteRecord::BidPrice5,  &QuoteRecord::AskVolume1,
    &QuoteRecord::AskPrice1,     &QuoteRecord::AskVolume2, &QuoteRecord::AskPrice2,
    &QuoteRecord::AskVolume3,    &QuoteRecord::AskPrice3,  &QuoteRecord::AskVolume4,
    &QuoteRecord::AskPrice4,     &QuoteRecord::AskVolume5, &QuoteRecord::AskPrice5,
    &QuoteRecord::Date,          &QuoteRecord::Time,       &QuoteRecord::ChangePct,
    &QuoteRecord::HighChangePct, &QuoteRecord::LowChangePct, &QuoteRecord::Change,
};

Member FieldMember(int index) {
  if (index < 0 || index >= kQuoteFieldCount) {
    throw std::out_of_range("QuoteRecord field index " + std::to_string(index));
  }
  return kFields[index];
}

}  // namespace

std::string& QuoteRecord::Field(int index) { return this->*FieldMember(index); }

const std::string& QuoteRecord::Field(int index) const { return this->*FieldMember(index); }

}  // namespace qv
