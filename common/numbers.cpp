#include "common/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qv {
namespace {

// Length of the decimal number at the start of `s` (after blanks), 0 if none.
std::string_view NumberPrefix(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  std::size_t begin = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return {};
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++expDigits;
    if (expDigits > 0) i = j;
  }
  return s.substr(begin, i - begin);
}

template <typename T>
T Parse(std::string_view text) {
  std::string_view num = NumberPrefix(text);
  if (num.empty()) return 0;
  // from_chars takes no leading '+'.
  if (num.front() == '+') num.remove_prefix(1);
  T value = 0;
  auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), value);
  if (ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

}  // namespace

double ToDouble(std::string_view text) { return Parse<double>(text); }

float ToFloat(std::string_view text) { return Parse<float>(text); }

long long ToInteger(std::string_view text) {
  double d = ToDouble(text);
  if (!(d > -9.2e18 && d < 9.2e18)) return 0;
  return static_cast<long long>(d);
}

bool NearlyEqual(double a, double b) { return std::fabs(a - b) <= kEpsilon; }

bool IsZeroPrice(double x) { return std::fabs(x) <= kEpsilon; }

double RoundHalfAway(double x, int places) {
  if (!std::isfinite(x)) return 0;
  // Powers of ten up to 1e22 are exact doubles: the table gives what pow
  // gives, without its cost.
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const double scale = places >= 0 && places <= 22 ? kPowers[places] : std::pow(10.0, places);
  double a = std::fabs(x) * scale + 1e-12;
  // Too large to carry the decimals at all: already as round as it gets.
  if (!std::isfinite(a) || a >= 0x1p52) return x;
  double whole = std::floor(a);
  if (a - whole >= 0.5) whole += 1;
  double r = whole / scale;
  if (r == 0) return 0;
  return x < 0 ? -r : r;
}

std::string NumberToText(double x) {
  if (!std::isfinite(x) || x == 0) return "0";
  // As printf's "%.13g" writes it, without the cost of a format string.
  char buf[40];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 13);
  if (ec != std::errc()) {
    std::snprintf(buf, sizeof buf, "%.13g", x);
    return buf;
  }
  return std::string(buf, end);
}

}  // namespace qv
