#include <stdexcept>

#include "market/quote.h"

namespace qv::quote_detail {

void ThrowBadFieldIndex(int index) {
  throw std::out_of_range("QuoteRecord field index " + std::to_string(index));
}

}  // namespace qv::quote_detail
