#include "monitor/monitor_rules.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "common/numbers.h"

namespace qv {
namespace {

std::string Percent(const std::string& value) { return value + "%"; }

// Full-width digits (U+FF10..U+FF19), point (U+FF0E) and signs (U+FF0B,
// U+FF0D) as ASCII; every other byte as it is.
std::string AsciiDigits(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    if (i + 2 < text.size() && b(i) == 0xEF && b(i + 1) == 0xBC) {
      const unsigned char c = b(i + 2);
      if (c >= 0x90 && c <= 0x99) {
        out += static_cast<char>('0' + (c - 0x90));
        i += 2;
        continue;
      }
      if (c == 0x8E || c == 0x8B || c == 0x8D) {
        out += c == 0x8E ? '.' : c == 0x8B ? '+' : '-';
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

int BookLabelNumber(int slot, int level) {
  switch (slot) {
    case 1: return level;
    case 2: return 11 - level;
    case 3: return 16 - level;
    case 4: return 21 - level;
    default: return 0;
  }
}

std::string TurnoverText(std::string_view amount) {
  return NumberToText(RoundHalfAway(ToDouble(amount) / 10000, 0)) + " 万元";
}

SlotPanelTexts PanelTexts(const QuoteRecord& q) {
  SlotPanelTexts t;
  t.name = q.Name;
  t.turnover = TurnoverText(q.Amount);
  t.volume = ToLots(q.Volume) + " 手";
  const std::string* bidPrices[] = {&q.BidPrice1, &q.BidPrice2, &q.BidPrice3, &q.BidPrice4,
                                    &q.BidPrice5};
  const std::string* bidVolumes[] = {&q.BidVolume1, &q.BidVolume2, &q.BidVolume3, &q.BidVolume4,
                                     &q.BidVolume5};
  const std::string* askPrices[] = {&q.AskPrice1, &q.AskPrice2, &q.AskPrice3, &q.AskPrice4,
                                    &q.AskPrice5};
  const std::string* askVolumes[] = {&q.AskVolume1, &q.AskVolume2, &q.AskVolume3, &q.AskVolume4,
                                     &q.AskVolume5};
  for (int i = 0; i < kBookLevels; ++i) {
    t.buyPrice[i] = *bidPrices[i];
    t.sellPrice[i] = *askPrices[i];
    t.buyVolume[i] = ToLots(*bidVolumes[i]);
    t.sellVolume[i] = ToLots(*askVolumes[i]);
  }
  t.last = q.Last;
  t.high = q.High;
  t.low = q.Low;
  t.open = q.Open;
  t.prevClose = q.PrevClose;
  t.change = Percent(q.ChangePct);
  t.highChange = Percent(q.HighChangePct);
  t.lowChange = Percent(q.LowChangePct);
  t.time = q.Date + " " + q.Time;
  return t;
}

PanelColours ColourPanel(std::string_view last, std::string_view high, std::string_view low,
                         std::string_view open, std::string_view prevClose) {
  const double p = ToDouble(prevClose);
  const auto red = [p](std::string_view v) { return ToDouble(v) - p >= -kEpsilon; };
  return {red(last), red(high), red(low), red(open)};
}

std::optional<float> ThresholdValue(std::string_view text) {
  const std::string s = AsciiDigits(text);
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // A sign of its own is not part of the digits from_chars reads.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) return std::nullopt;
  float value = 0;
  const char* begin = s.data() + i;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
  if (ec == std::errc::invalid_argument || ptr == begin) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too large for a float (infinity), or too small (0).
    long double wide = 0;
    const std::errc wec = std::from_chars(begin, ptr, wide, std::chars_format::general).ec;
    bool huge = wec == std::errc() ? std::fabs(wide) > 1 : true;
    if (wec != std::errc()) {
      const std::string_view digits(begin, static_cast<std::size_t>(ptr - begin));
      const std::size_t e = digits.find_first_of("eE");
      huge = !(e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-');
    }
    value = huge ? std::numeric_limits<float>::infinity() : 0.0f;
  }
  return negative ? -value : value;
}

AlertStep EvaluateAlert(bool alertTicked, std::string_view comparator, std::string_view threshold,
                        std::string_view last, int alertLatch) {
  if (!alertTicked || threshold.empty()) return AlertStep::NotTested;
  const float l = ToFloat(last);
  if (!(std::fabs(l) > kEpsilon)) return AlertStep::NotTested;
  const std::optional<float> t = ThresholdValue(threshold);
  if (!t) return AlertStep::NotTested;
  bool holds = false;
  if (comparator == kAtOrAbove) {
    holds = l >= *t;
  } else if (comparator == kAtOrBelow) {
    holds = l <= *t;
  } else {
    return AlertStep::NoRule;
  }
  if (!holds) return AlertStep::Rearm;
  return alertLatch != 0 ? AlertStep::Hold : AlertStep::Fire;
}

std::string AlertRecordLine(const QuoteRecord& quote, const DateTime& now) {
  return quote.Name + "的价格：" + quote.Last + "--" + DateTimeText(now) + "\r\n";
}

std::string AlertMailSubject(std::string_view name, std::string_view price) {
  std::string s(name);
  s += "最新价格：";
  s += price;
  return s;
}

std::string AlertMailBody(std::string_view name, std::string_view price, std::string_view date,
                          std::string_view time) {
  std::string s = AlertMailSubject(name, price);
  s += " ";
  s += date;
  s += " ";
  s += time;
  return s;
}

std::optional<int> ComparatorItemOf(std::string_view stored) {
  if (stored == kAtOrAbove) return 0;
  if (stored == kAtOrBelow) return 1;
  return std::nullopt;
}

bool PopupTickedFrom(std::string_view stored) { return stored != "0"; }
bool SoundTickedFrom(std::string_view stored) { return stored == "1"; }

std::string SlotCodeKey(int slot) { return "gpdm" + std::to_string(slot); }
std::string SlotComparatorKey(int slot) { return "bjf" + std::to_string(slot); }
std::string SlotThresholdKey(int slot) { return "bjjg" + std::to_string(slot); }

MonitorSettings ReadMonitorSettings(const Settings& settings) {
  MonitorSettings m;
  for (int n = 1; n <= kMonitorSlotCount; ++n) {
    m.code[n - 1] = settings.Read(kMonitorSection, SlotCodeKey(n));
    m.threshold[n - 1] = settings.Read(kMonitorSection, SlotThresholdKey(n));
    m.comparatorItem[n - 1] = ComparatorItemOf(settings.Read(kMonitorSection, SlotComparatorKey(n)));
  }
  m.popup = PopupTickedFrom(settings.Read(kMonitorSection, kPopupKey));
  m.sound = SoundTickedFrom(settings.Read(kMonitorSection, kSoundKey));
  return m;
}

}  // namespace qv
