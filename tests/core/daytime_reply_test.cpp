#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/datetime.h"
#include "fakes/fake_daytime_server.h"
#include "timesync/daytime_reply.h"
#include "timesync/time_sync_rules.h"

namespace qv {
namespace {

using namespace std::chrono;
using namespace std::string_literals;

constexpr sys_seconds At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s};
}

TEST(DaytimeReply, ReadsTheDateAndUtcTimeOfNistLines) {
  struct Case {
    std::string reply;
    sys_seconds want;
  } cases[] = {
      {"\n59999 23-02-25 12:00:00 00 0 0  45.0 UTC(NIST) * \n", At(2023, 2, 25, 12, 0, 0)},
      {"\n61030 25-12-31 23:59:59 00 0 0 612.3 UTC(NIST) * \n", At(2025, 12, 31, 23, 59, 59)},
      {"\n60004 23-03-02 01:02:03 00 0 0  45.0 UTC(NIST) * \r\n", At(2023, 3, 2, 1, 2, 3)},
      {"\n60004 24-02-29 00:00:00\n", At(2024, 2, 29, 0, 0, 0)},             // three fields, leap day
      {"\n60004 24-02-29 05:06:07"s, At(2024, 2, 29, 5, 6, 7)},              // no final line feed
      {"\n60004 23-02-25 12:00:00 00\0garbage"s, At(2023, 2, 25, 12, 0, 0)},  // ends at the zero byte
      {"\n57203 15-06-30 23:59:60 00 1 0  45.0 UTC(NIST) * \n", At(2015, 7, 1, 0, 0, 0)},  // leap second
  };
  for (const Case& c : cases) {
    const auto got = ParseDaytimeReply(c.reply);
    ASSERT_TRUE(got.has_value()) << c.reply;
    EXPECT_EQ(*got, c.want) << c.reply;
  }
}

TEST(DaytimeReply, RefusesWhatIsNotOfTheFormat) {
  const std::string tenKilobytes(10 * 1024, 'x');
  const std::string cases[] = {
      "",
      "\n",
      "59999 23-02-25 12:00:00 00 0 0  45.0 UTC(NIST) * \n",  // no leading line feed
      "\n59999 23-02-25\n",                                    // two fields
      "\n59999 26-13-45 12:00:00 00 0 0  45.0 UTC(NIST) * \n",  // no month 13
      "\n59999 23-02-29 12:00:00\n",                            // 2023 is no leap year
      "\n59999 23-02-25 25:61:61 00 0 0  45.0 UTC(NIST) * \n",
      "\n59999 23-02-25 12:00:61\n",
      "\n59999 23-2-25 12:00:00\n",                              // parts of two digits
      "\n59999 23-02-25-01 12:00:00\n",                          // four parts
      "\n59999 23/02/25 12:00:00\n",
      "\n59999 23-02-25 12:00\n",
      "\n59999 +3-02-25 12:00:00\n",
      "\n59999  23-02-25 12:00:00\n",                            // two spaces shift the fields
      "\n59999 23-02-25 12:00:0\xe6\x97\xb6\n",                 // not ASCII
      "\n\xff\xfe\xfd \xff-\xff-\xff \xff:\xff:\xff\n",
      "\0\n59999 23-02-25 12:00:00\n"s,                         // nothing before the zero byte
      "\n" + tenKilobytes,
      "Mon Feb 25 12:00:00 2023\r\n",                           // another server's daytime format
  };
  for (const std::string& reply : cases) {
    EXPECT_FALSE(ParseDaytimeReply(reply).has_value()) << reply.substr(0, 60);
  }
}

TEST(DaytimeReply, IsCompleteWithTheLineFeedThatEndsIt) {
  EXPECT_FALSE(DaytimeReplyComplete(""));
  EXPECT_FALSE(DaytimeReplyComplete("\n"));
  EXPECT_FALSE(DaytimeReplyComplete("\n59999 23-02-25 12:"));
  EXPECT_FALSE(DaytimeReplyComplete("59999 23-02-25 12:00:00\n"));
  EXPECT_TRUE(DaytimeReplyComplete("\n59999 23-02-25 12:00:00 00 0 0  45.0 UTC(NIST) * \n"));
}

TEST(DaytimeReply, TheFakeServerWritesNistLines) {
  const sys_seconds t = At(2023, 2, 25, 12, 0, 0);
  EXPECT_EQ(FakeDaytimeServer::NistLine(t), "\n60000 23-02-25 12:00:00 00 0 0  45.0 UTC(NIST) * \n");
  EXPECT_EQ(ParseDaytimeReply(FakeDaytimeServer::NistLine(t)), t);
}

TEST(TimeSyncRules, ServerTimeIsChinaTimeWhateverTheZone) {
  struct Case {
    sys_seconds utc;
    const char* want;
  } cases[] = {
      {At(2023, 2, 25, 12, 0, 0), "2023年2月25日20时"},
      {At(2023, 2, 25, 12, 5, 9), "2023年2月25日20时5分9秒"},
      {At(2023, 2, 25, 12, 5, 0), "2023年2月25日20时5分"},
      {At(2023, 2, 25, 16, 0, 0), "2023年2月26日"},             // midnight in China
      {At(2023, 12, 31, 17, 30, 1), "2024年1月1日1时30分1秒"},  // the new year comes first there
  };
  for (const Case& c : cases) EXPECT_EQ(DateTimeText(ChinaTime(c.utc)), c.want);
}

TEST(TimeSyncRules, DifferenceInWholeSecondsTowardZero) {
  EXPECT_EQ(WholeSeconds(milliseconds(900)), 0);
  EXPECT_EQ(WholeSeconds(milliseconds(-900)), 0);
  EXPECT_EQ(WholeSeconds(milliseconds(-3200)), -3);
  EXPECT_EQ(WholeSeconds(milliseconds(3999)), 3);
  EXPECT_EQ(DifferenceText(-3), "系统时间走慢3秒");
  EXPECT_EQ(DifferenceText(3), "系统时间走快3秒");
  EXPECT_EQ(DifferenceText(-86400LL * 365 * 30), "系统时间走慢946080000秒");
  EXPECT_EQ(DelayText(2), "网络延时：2秒");
}

TEST(TimeSyncRules, ServerAddressWithOrWithoutPort) {
  struct Case {
    const char* text;
    const char* host;  // nullptr: refused
    int port;
  } cases[] = {
      {"time-a-g.nist.gov", "time-a-g.nist.gov", 13},
      {" 127.0.0.1:4013 ", "127.0.0.1", 4013},
      {"[::1]:13013", "::1", 13013},
      {"[::1]", "::1", 13},
      {"", nullptr, 0},
      {"   ", nullptr, 0},
      {"host:", nullptr, 0},
      {":13", nullptr, 0},
      {"host:0", nullptr, 0},
      {"host:65536", nullptr, 0},
      {"host:13x", nullptr, 0},
      {"host:-1", nullptr, 0},
      {"a b", nullptr, 0},
      {"host/path", nullptr, 0},
      {"时间服务器", nullptr, 0},
      {"[::1", nullptr, 0},
      {"[::1]x", nullptr, 0},
  };
  for (const Case& c : cases) {
    const auto got = ParseServerAddress(c.text);
    if (!c.host) {
      EXPECT_FALSE(got.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_EQ(got->host, c.host);
    EXPECT_EQ(got->port, c.port) << c.text;
  }
}

}  // namespace
}  // namespace qv
