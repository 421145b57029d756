#include "timesync/time_sync_rules.h"

#include <charconv>

namespace qv {
namespace {

bool IsHostChar(char c, bool bracketed) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  if (c == '.' || c == '-' || c == '_') return true;
  return bracketed && c == ':';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<ServerAddress> ParseServerAddress(std::string_view text) {
  text = Trim(text);
  std::string_view host = text;
  std::string_view port;
  bool bracketed = false;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = text.substr(1, close - 1);
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
      if (port.empty()) return std::nullopt;
    }
    bracketed = true;
  } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (port.empty()) return std::nullopt;
  }
  if (host.empty()) return std::nullopt;
  for (char c : host) {
    if (!IsHostChar(c, bracketed)) return std::nullopt;
  }

  ServerAddress address{std::string(host), kDaytimePort};
  if (!port.empty()) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535)
      return std::nullopt;
    address.port = static_cast<std::uint16_t>(value);
  }
  return address;
}

DateTime ChinaTime(std::chrono::sys_seconds instant) {
  using namespace std::chrono;
  const sys_seconds china = instant + hours{8};
  const sys_days day = floor<days>(china);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> time{china - day};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(time.hours().count()),
          static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count())};
}

long long WholeSeconds(std::chrono::nanoseconds d) {
  return std::chrono::duration_cast<std::chrono::seconds>(d).count();
}

std::string DifferenceText(long long differenceSeconds) {
  const char* lead = differenceSeconds < 0 ? "系统时间走慢" : "系统时间走快";
  const unsigned long long magnitude =
      differenceSeconds < 0 ? 0ULL - static_cast<unsigned long long>(differenceSeconds)
                            : static_cast<unsigned long long>(differenceSeconds);
  return lead + std::to_string(magnitude) + "秒";
}

std::string DelayText(long long delaySeconds) {
  return "网络延时：" + std::to_string(delaySeconds) + "秒";
}

}  // namespace qv
