#pragma once
// The rules of the clock correction under "【网络校时】": the server list,
// the address typed into the server box, the server time in China time and
// the texts of the difference, the delay and every status.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/datetime.h"

namespace qv {

// Public NIST Internet Time Service hosts: three at NIST Gaithersburg,
// Maryland, then two at WWV, Fort Collins, Colorado.
inline constexpr std::array<const char*, 5> kTimeServers = {
    "time-a-g.nist.gov", "time-b-g.nist.gov", "time-c-g.nist.gov",
    "time-a-wwv.nist.gov", "time-b-wwv.nist.gov"};

inline constexpr std::uint16_t kDaytimePort = 13;

inline constexpr const char* kStatusIdle = "按连接获得原子钟时间。";
inline constexpr const char* kStatusConnecting = "正在连接服务器...";
inline constexpr const char* kStatusConnected = "连接成功！等待下传数据...";
inline constexpr const char* kStatusConnectFailed = "连接服务器失败！";
inline constexpr const char* kStatusExact = "系统时间准确，无须校对。";
inline constexpr const char* kStatusCorrected = "系统时间已被校正！";
inline constexpr const char* kStatusCorrectFailed = "系统时间校正失败！";
// A reply that is not a time of the server's format.
inline constexpr const char* kStatusBadReply = "服务器返回的时间无法识别！";
// A server that connected and sent nothing in time, or closed at once.
inline constexpr const char* kStatusNoReply = "服务器没有下传数据！";

// The text of `服务器时间` when it holds no time.
inline constexpr const char* kNoServerTime = " ";

struct ServerAddress {
  std::string host;
  std::uint16_t port = kDaytimePort;
};

// "host", "host:port" or "[v6 address]:port", spaces around it ignored;
// port 13 when none is given. Empty for an empty text, a port that is not
// 1 to 65535, or a host with characters no host name or address has.
std::optional<ServerAddress> ParseServerAddress(std::string_view text);

// `instant` in China Standard Time (UTC + 8 hours), whatever the zone of
// the computer.
DateTime ChinaTime(std::chrono::sys_seconds instant);

// Whole seconds of `d`, truncated toward zero.
long long WholeSeconds(std::chrono::nanoseconds d);

// "系统时间走慢3秒" for a clock behind the server (a negative difference
// local − server), "系统时间走快3秒" for one ahead.
std::string DifferenceText(long long differenceSeconds);

// "网络延时：2秒".
std::string DelayText(long long delaySeconds);

}  // namespace qv
