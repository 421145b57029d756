#pragma once
// The reply of a Daytime (RFC 867) server in the format of the NIST Internet
// Time Service: one line that begins with a line feed,
// "\nJJJJJ YR-MO-DA HH:MM:SS TT L H msADV UTC(NIST) OTM\n", the Modified
// Julian Date, the date, the time of day in UTC, then fields we ignore.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

namespace qv {

// The most a time server sends; more is not a reply of the format.
inline constexpr std::size_t kDaytimeReplyLimit = 256;

// The instant a reply gives, in whole seconds (UTC). The text ends at its
// first zero byte and is split at every space; the second field is the
// date, the third the time. Empty when the reply is not of the format: no
// leading line feed, fewer than three fields, a date that is not three
// parts of two digits or names no such day, a time that is not three parts
// of two digits within a day (a leap second's 60 is a second).
std::optional<std::chrono::sys_seconds> ParseDaytimeReply(std::string_view reply);

// True when `received` holds a whole reply line: the leading line feed and
// the line feed that ends it.
bool DaytimeReplyComplete(std::string_view received);

}  // namespace qv
