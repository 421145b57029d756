// A time server's Daytime reply: parsing any bytes, and the server time in
// China time of what parses.
#include "fuzz/fuzz_check.h"
#include "common/datetime.h"
#include "timesync/daytime_reply.h"
#include "timesync/time_sync_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace std::chrono;
  const std::string_view reply = qv::fuzz::Bytes(data, size);
  (void)qv::DaytimeReplyComplete(reply);
  const auto time = qv::ParseDaytimeReply(reply);
  // Nothing after the first zero byte counts.
  QV_FUZZ_CHECK(time == qv::ParseDaytimeReply(reply.substr(0, reply.find('\0'))));
  if (!time) return 0;
  QV_FUZZ_CHECK(reply.front() == '\n');
  // Two-digit years of this century, a leap second at most into the next.
  QV_FUZZ_CHECK(*time >= sys_days{year{2000} / 1 / 1});
  QV_FUZZ_CHECK(*time <= sys_days{year{2100} / 1 / 1});
  const qv::DateTime china = qv::ChinaTime(*time);
  QV_FUZZ_CHECK(china.month >= 1 && china.month <= 12 && china.day >= 1 && china.day <= 31);
  QV_FUZZ_CHECK(china.hour >= 0 && china.hour < 24 && china.minute < 60 && china.second < 60);
  QV_FUZZ_CHECK(!qv::DateTimeText(china).empty());
  return 0;
}
