// Cutting and reading the quote service's answer line:
//   var hq_str_sh600000="name,open,prev close,last,...,date,time,...";
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/encoding.h"
#include "common/numbers.h"
#include "market/quote.h"

namespace qv {
namespace {

// The values of one answer; left uninitialised, as only the filled part is read.
struct Values {
  static constexpr std::size_t kCount = kQuoteServiceFieldCount;
  const char* data[kCount];
  std::size_t size[kCount];
  std::string_view operator[](std::size_t i) const { return {data[i], size[i]}; }
};

// Length of the UTF-8 character that starts at `text[0]`.
std::size_t FirstCharLength(std::string_view text) {
  unsigned char c = static_cast<unsigned char>(text.front());
  std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  std::size_t i = 1;
  while (i < n && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// The quoted payload: after the first "=", less one character (the opening
// quote), up to the next double quote. No closing quote means the answer was
// cut short, and the values cannot be trusted.
bool CutPayload(std::string_view body, std::string_view& payload) {
  std::size_t eq = body.find('=');
  if (eq == std::string_view::npos) return false;
  std::string_view rest = body.substr(eq + 1);
  if (rest.empty()) return false;
  rest.remove_prefix(FirstCharLength(rest));
  std::size_t quote = rest.find('"');
  if (quote == std::string_view::npos) return false;
  payload = rest.substr(0, quote);
  return true;
}

// The first 32 values of `payload` split at ",", by the rule of SplitFields:
// empty values between commas count, an empty value after the last comma
// does not, an empty payload has none. False when there are fewer than 32.
bool SplitValues(std::string_view payload, Values& values) {
  std::size_t count = 0;
  std::size_t start = 0;
  const char* const data = payload.data();
  const std::size_t size = payload.size();
  // Takes the value that ends at the comma at `i`; true when all are there.
  auto comma = [&](std::size_t i) {
    values.data[count] = data + start;
    values.size[count++] = i - start;
    start = i + 1;
    return count == Values::kCount;
  };
  // Eight bytes at a time: a search call per value costs more than the scan.
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t kCommas = 0x2C2C2C2C2C2C2C2Cull;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    std::uint64_t x = word ^ kCommas;  // comma bytes become 0
    std::uint64_t zeros = ~(((x & kLow7) + kLow7) | x | kLow7);  // 0x80 where a byte is 0
    while (zeros != 0) {
      int bit = std::endian::native == std::endian::little ? std::countr_zero(zeros)
                                                           : std::countl_zero(zeros);
      if (comma(i + static_cast<std::size_t>(bit) / 8)) return true;
      zeros &= zeros - 1;
    }
  }
  for (; i < size; ++i) {
    if (data[i] == ',' && comma(i)) return true;
  }
  if (start < size) {
    values.data[count] = data + start;
    values.size[count++] = size - start;
  }
  return count == Values::kCount;
}

// NumberToText(RoundHalfAway(x, 2)) without pow and printf for the usual
// magnitudes: the rounded value is the double nearest to k/100 for a whole
// k, and its 13 significant digits are those of k/100, so k is written.
std::string RoundedTwoPlacesText(double x) {
  double a = std::fabs(x) * 100.0 + 1e-12;
  if (!(a < 1e12)) return NumberToText(RoundHalfAway(x, 2));
  double whole = std::floor(a);
  if (a - whole >= 0.5) whole += 1;
  auto k = static_cast<long long>(whole);
  if (k == 0) return "0";
  char buf[24];
  char* end = buf + sizeof buf;
  char* p = end;
  long long cents = k % 100;
  if (cents != 0) {
    if (cents % 10 != 0) *--p = static_cast<char>('0' + cents % 10);
    *--p = static_cast<char>('0' + cents / 10);
    *--p = '.';
  }
  long long units = k / 100;
  do {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0);
  if (x < 0) *--p = '-';
  return std::string(p, end);
}

// Change of `price` against `prevClose` in per cent, rounded to 2 places.
std::string ChangePercent(float price, float prevClose) {
  double p = prevClose;
  return RoundedTwoPlacesText((static_cast<double>(price) - p) / p * 100.0);
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Position of the first byte >= 0x80, or the size when there is none.
std::size_t FirstHighByte(std::string_view bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (word & kHighBits) break;
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

// Position of the last byte >= 0x80; there must be one.
std::size_t LastHighByte(std::string_view bytes) {
  std::size_t end = bytes.size();
  for (; end >= 8; end -= 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + end - 8, 8);
    if (word & kHighBits) break;
  }
  std::size_t i = end - 1;
  while (static_cast<unsigned char>(bytes[i]) < 0x80) --i;
  return i;
}

}  // namespace

bool ParseQuoteAnswer(std::string_view bodyUtf8, std::string_view code, QuoteRecord& out) {
  if (bodyUtf8.find(code) == std::string_view::npos) return false;
  std::string_view payload;
  if (!CutPayload(bodyUtf8, payload)) return false;
  Values values;
  if (!SplitValues(payload, values)) return false;

  for (int i = 0; i < kQuoteServiceFieldCount; ++i) out.Field(i).assign(values[i]);

  float last = ToFloat(out.Last);
  float prevClose = ToFloat(out.PrevClose);
  if (IsZeroPrice(last)) {
    out.ChangePct = "0";
    out.HighChangePct = "0";
    out.LowChangePct = "0";
    out.Change = "0";
    return true;
  }
  if (IsZeroPrice(prevClose)) {
    // No reference price: no percentage instead of a division by zero.
    out.ChangePct = "0";
    out.HighChangePct = "0";
    out.LowChangePct = "0";
  } else {
    out.ChangePct = ChangePercent(last, prevClose);
    out.HighChangePct = ChangePercent(ToFloat(out.High), prevClose);
    out.LowChangePct = ChangePercent(ToFloat(out.Low), prevClose);
  }
  out.Change = RoundedTwoPlacesText(static_cast<double>(last) - prevClose);
  return true;
}

std::string DecodeQuoteBody(std::string_view bytes) {
  std::size_t first = FirstHighByte(bytes);
  if (first == bytes.size()) return std::string(bytes);
  std::size_t last = LastHighByte(bytes);
  // The first high byte starts a character. A character ends at most one
  // byte after its last high byte (a trail byte may be ASCII) and every later
  // byte is a character of its own, so decoding the stretch in between (with
  // a margin) gives the same text as decoding the whole.
  std::size_t end = std::min(bytes.size(), last + 4);
  std::string middle = DecodeGb18030(bytes.substr(first, end - first));
  std::string out;
  out.reserve(first + middle.size() + (bytes.size() - end));
  out.append(bytes.substr(0, first));
  out.append(middle);
  out.append(bytes.substr(end));
  return out;
}

std::string ToLots(std::string_view shares) {
  return NumberToText(RoundHalfAway(ToDouble(shares) / 100.0, 0));
}

}  // namespace qv
