// Cutting and reading the quote service's answer line:
//   var hq_str_sh600000="name,open,prev close,last,...,date,time,...";
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "common/encoding.h"
#include "common/numbers.h"
#include "market/quote.h"

namespace qv {
namespace {

using Values = std::array<std::string_view, kQuoteServiceFieldCount>;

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
  while (count < values.size()) {
    std::size_t comma = payload.find(',', start);
    if (comma == std::string_view::npos) {
      if (start < payload.size()) values[count++] = payload.substr(start);
      break;
    }
    values[count++] = payload.substr(start, comma - start);
    start = comma + 1;
  }
  return count == values.size();
}

// Change of `price` against `prevClose` in per cent, rounded to 2 places.
std::string ChangePercent(float price, float prevClose) {
  double p = prevClose;
  return NumberToText(RoundHalfAway((static_cast<double>(price) - p) / p * 100.0, 2));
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
  out.Change = NumberToText(RoundHalfAway(static_cast<double>(last) - prevClose, 2));
  return true;
}

std::string DecodeQuoteBody(std::string_view bytes) {
  std::size_t first = 0;
  while (first < bytes.size() && static_cast<unsigned char>(bytes[first]) < 0x80) ++first;
  if (first == bytes.size()) return std::string(bytes);
  std::size_t last = bytes.size() - 1;
  while (static_cast<unsigned char>(bytes[last]) < 0x80) --last;
  // The first high byte starts a character. A character ends at most one
  // byte after its last high byte (a trail byte may be ASCII) and every later
  // byte is a character of its own, so decoding the stretch in between (with
  // a margin) gives the same text as decoding the whole.
  std::size_t end = std::min(bytes.size(), last + 4);
  std::string out;
  std::string middle = DecodeGb18030(bytes.substr(first, end - first));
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
