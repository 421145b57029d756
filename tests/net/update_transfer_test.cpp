// The update's network parts on 127.0.0.1: timing TCP connects to mirrors
// and the download with its begin and end.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "common/file_io.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_tcp.h"
#include "platform/http_download.h"
#include "platform/tcp_probe.h"
#include "platform/uptime.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

TEST(TcpProbe, ReachableRefusedUnresolvedAndBlackHole) {
  FakeHttpServer open;
  FakeBlackHole hole;
  EXPECT_TRUE(TimeTcpConnect({"127.0.0.1", open.port()}, 2000ms));
  EXPECT_TRUE(TimeTcpConnect({"localhost", open.port()}, 2000ms));
  EXPECT_FALSE(TimeTcpConnect({"127.0.0.1", ClosedPort()}, 2000ms));
  EXPECT_FALSE(TimeTcpConnect({"", 80}, 2000ms));
  EXPECT_FALSE(TimeTcpConnect({"no-such-host.invalid", 80}, 2000ms));
  const std::uint64_t start = UptimeMs();
  EXPECT_FALSE(TimeTcpConnect({"127.0.0.1", hole.port()}, 300ms));
  EXPECT_GE(UptimeMs() - start, 290u);
}

TEST(TcpProbe, ManyTargetsCostOneTimeOutAndComeInOrder) {
  FakeOpenPort open;
  FakeBlackHole holes[3];
  std::vector<ProbeTarget> targets;
  std::vector<bool> reachable;
  for (int i = 0; i < 10; ++i) {
    const bool hole = i == 1 || i == 4 || i == 8;
    targets.push_back({"127.0.0.1", hole ? holes[i % 3].port() : open.port()});
    reachable.push_back(!hole);
  }
  std::vector<std::size_t> order;
  std::vector<bool> got;
  const std::uint64_t start = UptimeMs();
  TimeTcpConnects(targets, 500ms, 32, [&](std::size_t i, std::optional<long> ms) {
    order.push_back(i);
    got.push_back(ms.has_value());
  });
  const std::uint64_t elapsed = UptimeMs() - start;
  EXPECT_LT(elapsed, 900u);  // one time-out, not three
  ASSERT_EQ(order.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(got, reachable);
}

class DownloadTest : public ::testing::Test {
 protected:
  struct Result {
    std::optional<std::optional<std::uint64_t>> began;
    DownloadOutcome outcome;
    bool ended = false;
  };
  Result Download(const std::string& url, std::uint64_t maxBytes = 1 << 30) {
    std::mutex m;
    std::condition_variable cv;
    Result r;
    DownloadCallbacks cb;
    cb.began = [&](std::optional<std::uint64_t> total) {
      std::lock_guard l(m);
      r.began = total;
    };
    cb.ended = [&](const DownloadOutcome& o) {
      std::lock_guard l(m);
      r.outcome = o;
      r.ended = true;
      cv.notify_all();
    };
    DownloadLimits limits;
    limits.stallTimeoutMs = 1000;
    StartDownload(url, file_, maxBytes, cb, limits);
    std::unique_lock l(m);
    cv.wait_for(l, 10s, [&] { return r.ended; });
    return r;
  }
  test::TempDir dir_{"qv-download"};
  std::filesystem::path file_ = dir_ / "x.part";
};

TEST_F(DownloadTest, CompleteDownloadBeginsWithItsSize) {
  FakeHttpServer server;
  const std::string body(300000, 'z');
  server.Serve("/a.tar.gz", body);
  const Result r = Download(server.Url("/a.tar.gz"));
  ASSERT_TRUE(r.ended);
  ASSERT_TRUE(r.began);
  EXPECT_EQ(*r.began, std::optional<std::uint64_t>(body.size()));
  EXPECT_TRUE(r.outcome.complete);
  EXPECT_EQ(r.outcome.bytes, body.size());
  EXPECT_EQ(ReadFileBytes(file_), body);
}

TEST_F(DownloadTest, FailuresAreNeverComplete) {
  FakeHttpServer server;
  server.Serve("/big", std::string(5000, 'b'));
  FakeRawHttp cut("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(500, 'c'));
  FakeRawHttp stalls("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(10, 's'), 5000);
  FakeRawHttp mute("", 5000);
  struct Case {
    const char* what;
    std::string url;
    std::uint64_t maxBytes;
    bool began;
  } cases[] = {
      {"404", server.Url("/missing"), 1 << 30, false},
      {"stops half way", cut.Url(), 1 << 30, true},
      {"larger than allowed", server.Url("/big"), 4000, true},
      {"stalls", stalls.Url(), 1 << 30, true},
      {"never answers", mute.Url(), 1 << 30, false},
      {"refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", 1 << 30, false},
  };
  for (const Case& c : cases) {
    const std::uint64_t start = UptimeMs();
    SCOPED_TRACE(c.what);
    const Result r = Download(c.url, c.maxBytes);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.outcome.began, c.began) << c.what;
    EXPECT_EQ(r.began.has_value(), c.began) << c.what;
    EXPECT_FALSE(r.outcome.complete) << c.what;
    EXPECT_LT(UptimeMs() - start, 4000u) << c.what;
  }
}

}  // namespace
}  // namespace qv
