// Numbers from text and back: any text reads as a number, and a number's
// text reads back as that number to 13 significant digits.
#include <cmath>

#include "fuzz/fuzz_check.h"
#include "common/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view text = qv::fuzz::Bytes(data, size);
  const double d = qv::ToDouble(text);
  (void)qv::ToFloat(text);
  (void)qv::ToInteger(text);
  if (std::isfinite(d)) {
    const std::string back = qv::NumberToText(d);
    const double again = qv::ToDouble(back);
    QV_FUZZ_CHECK(std::fabs(again - d) <= std::fabs(d) * 1e-12);
    for (int places = 0; places <= 4; ++places) (void)qv::RoundHalfAway(d, places);
  }
  return 0;
}
