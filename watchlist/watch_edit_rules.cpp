#include "watchlist/watch_edit_rules.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/numbers.h"
#include "common/text.h"

namespace qv {

std::string CandidateCode(std::string_view typed) {
  constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";  // U+3000
  const std::string lowered = AsciiLower(typed);
  std::string out;
  out.reserve(lowered.size());
  for (std::size_t i = 0; i < lowered.size();) {
    if (lowered[i] == ' ') {
      ++i;
    } else if (std::string_view(lowered).substr(i, kFullWidthSpace.size()) == kFullWidthSpace) {
      i += kFullWidthSpace.size();
    } else {
      out.push_back(lowered[i++]);
    }
  }
  return out;
}

bool HasMarketPrefix(std::string_view candidate) {
  return candidate.find("sh") != std::string_view::npos ||
         candidate.find("sz") != std::string_view::npos;
}

std::string NormalizedShareCount(std::string_view text) {
  double value = std::trunc(ToDouble(text));
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  if (value < kMin) value = kMin;
  if (value > kMax) value = kMax;
  const auto whole = static_cast<std::int32_t>(value);
  return whole == 0 ? std::string() : std::to_string(whole);
}

}  // namespace qv
