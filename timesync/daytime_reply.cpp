#include "timesync/daytime_reply.h"

#include <array>
#include <string>
#include <vector>

#include "common/text.h"

namespace qv {
namespace {

// Exactly two decimal digits.
std::optional<int> TwoDigits(std::string_view s) {
  if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return std::nullopt;
  return (s[0] - '0') * 10 + (s[1] - '0');
}

// Three two-digit numbers joined by `separator`.
std::optional<std::array<int, 3>> ThreeParts(std::string_view field, std::string_view separator) {
  const std::vector<std::string> parts = SplitFields(field, separator);
  if (parts.size() != 3) return std::nullopt;
  std::array<int, 3> values{};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<int> v = TwoDigits(parts[i]);
    if (!v) return std::nullopt;
    values[i] = *v;
  }
  return values;
}

}  // namespace

std::optional<std::chrono::sys_seconds> ParseDaytimeReply(std::string_view reply) {
  using namespace std::chrono;
  reply = reply.substr(0, reply.find('\0'));
  if (reply.empty() || reply.front() != '\n') return std::nullopt;
  // The line between the leading line feed and the one that ends it.
  std::string_view line = reply.substr(1);
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

  const std::vector<std::string> fields = SplitFields(line, " ");
  if (fields.size() < 3) return std::nullopt;
  const auto date = ThreeParts(fields[1], "-");
  const auto time = ThreeParts(fields[2], ":");
  if (!date || !time) return std::nullopt;

  // The two-digit year is of this century.
  const year_month_day day{year{2000 + (*date)[0]}, month{static_cast<unsigned>((*date)[1])},
                           std::chrono::day{static_cast<unsigned>((*date)[2])}};
  if (!day.ok()) return std::nullopt;
  const auto [h, m, s] = *time;
  if (h > 23 || m > 59 || s > 60) return std::nullopt;
  return sys_days{day} + hours{h} + minutes{m} + seconds{s};
}

bool DaytimeReplyComplete(std::string_view received) {
  return received.size() > 1 && received.front() == '\n' &&
         received.find('\n', 1) != std::string_view::npos;
}

}  // namespace qv
